#include "platform/report/Fontes.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

#include <atomic>
#include <iterator>
#include <mutex>
#include <utility>

namespace relatorio {
namespace {

struct Face {
  const char* nome;
  const char* arquivo;
  const char* familia;
};
constexpr Face kFaces[] = {
    {"Arial", "LiberationSans", "Liberation Sans"},
    {"Times New Roman", "LiberationSerif", "Liberation Serif"},
    {"Courier New", "LiberationMono", "Liberation Mono"},
};

const Face& faceDoNome(const QString& nome) {
  for (const Face& f : kFaces)
    if (nome.compare(QLatin1String(f.nome), Qt::CaseInsensitive) == 0) return f;
  return kFaces[0];
}

// The face's regular and bold files, registered when the face is first used (a report reads only the
// files of the faces it prints); false when neither is found.
bool registrada(const Face& f) {
  static std::once_flag vezes[std::size(kFaces)];
  static bool achadas[std::size(kFaces)] = {};
  const size_t i = static_cast<size_t>(&f - kFaces);
  std::call_once(vezes[i], [&f, i] {
    const QStringList pastas = {QStringLiteral("/usr/share/fonts/truetype/liberation2"),
                                QStringLiteral("/usr/share/fonts/truetype/liberation")};
    for (const char* estilo : {"-Regular.ttf", "-Bold.ttf"})
      for (const QString& p : pastas)
        if (QFontDatabase::addApplicationFont(p + QLatin1Char('/') + QLatin1String(f.arquivo) + QLatin1String(estilo)) >= 0) {
          achadas[i] = true;
          break;
        }
  });
  return achadas[i];
}

// Measured a hundred times larger than report pixels, so the font engine's whole-pixel sizes do
// not show in the measures.
constexpr double kEscalaMedida = 100;

const QImage& dispositivo() {
  static const QImage imagem = [] {
    QImage i(4, 4, QImage::Format_RGB32);
    const int dpm = qRound(96 * kEscalaMedida / 0.0254);
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
  }();
  return imagem;
}

// The font engines of one face share its glyph loader between sizes: every measure taken of Qt, and
// the measures' table, are under this one lock.
QMutex& travaDasMedidas() {
  static QMutex trava;
  return trava;
}

// One face at one size: its line measures and the advance of each character. Text widths add up
// character by character (kerning is off), so a text is never shaped to be measured. A Latin-1
// advance is measured the first time its character is met (a document uses a few dozen of them) and
// only read afterwards; the rest are kept under the lock, so pages may be painted on several threads.
struct Medidas {
  static constexpr double kNaoMedido = -1;  // advances are never negative
  double altura = 0, subida = 0;
  QFontMetricsF metricas;
  std::atomic<double> latin1[256];
  QHash<char16_t, double> avancos;
  explicit Medidas(const QFont& f) : metricas(f, &dispositivo()) {
    altura = metricas.height() / kEscalaMedida;
    subida = metricas.ascent() / kEscalaMedida;
    for (auto& a : latin1) a.store(kNaoMedido, std::memory_order_relaxed);
  }
  double avanco(QChar c) {
    if (c.unicode() < 256) {
      const double a = latin1[c.unicode()].load(std::memory_order_acquire);
      if (a != kNaoMedido) return a;
      QMutexLocker l(&travaDasMedidas());
      const double medido = metricas.horizontalAdvance(c) / kEscalaMedida;
      latin1[c.unicode()].store(medido, std::memory_order_release);
      return medido;
    }
    QMutexLocker l(&travaDasMedidas());
    auto it = avancos.find(c.unicode());
    if (it == avancos.end()) it = avancos.insert(c.unicode(), metricas.horizontalAdvance(c) / kEscalaMedida);
    return *it;
  }
  double largura(QStringView t) {
    double w = 0;
    for (QChar c : t) w += avanco(c);
    return w;
  }
};

// The fonts this thread met last, newest first: a page alternates between a handful, and most look-ups
// end here without building the shared table's key.
template <class T>
struct Recentes {
  static constexpr int kTamanho = 8;
  Fonte fontes[kTamanho];
  T* valores[kTamanho] = {};
  int usados = 0;
  T* achar(const Fonte& f) {
    for (int i = 0; i < usados; ++i)
      if (fontes[i].tamanho == f.tamanho && fontes[i].negrito == f.negrito && fontes[i].nome == f.nome) {
        if (i > 0) {
          std::swap(fontes[i], fontes[0]);
          std::swap(valores[i], valores[0]);
        }
        return valores[0];
      }
    return nullptr;
  }
  void guardar(const Fonte& f, T* v) {
    if (usados < kTamanho) ++usados;
    for (int i = usados - 1; i > 0; --i) {
      fontes[i] = std::move(fontes[i - 1]);
      valores[i] = valores[i - 1];
    }
    fontes[0] = f;
    valores[0] = v;
  }
};

QString chaveDe(const Fonte& f) {
  return f.nome + QLatin1Char('|') + QString::number(f.tamanho) + (f.negrito ? u'b' : u'n');
}

Medidas& medidas(const Fonte& f) {
  // Never destroyed: the measures live as long as the process, past the application object.
  static auto* const cache = new QHash<QString, Medidas*>();
  thread_local Recentes<Medidas> recentes;
  if (Medidas* m = recentes.achar(f)) return *m;
  QMutexLocker l(&travaDasMedidas());
  const QString chave = chaveDe(f);
  auto it = cache->find(chave);
  if (it == cache->end()) {
    it = cache->insert(chave, new Medidas(fonteQt(f)));
  }
  recentes.guardar(f, *it);
  return **it;
}

}  // namespace

bool registrarFontes() {
  bool todas = true;
  for (const Face& f : kFaces) todas = registrada(f) && todas;
  return todas;
}

QFont fonteQt(const Fonte& f, double dpi) {
  const Face& face = faceDoNome(f.nome);
  registrada(face);
  QFont q(QLatin1String(face.familia));
  q.setPointSizeF(f.tamanho * 96.0 / dpi);
  q.setBold(f.negrito);
  q.setHintingPreference(QFont::PreferNoHinting);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
  q.setKerning(false);
  return q;
}

// The face of a report font at its size in report pixels. Never destroyed: the faces outlive the
// application object, like the measures.
const QRawFont& faceDe(const Fonte& f) {
  static auto* const faces = new QHash<QString, const QRawFont*>();
  static QMutex trava;
  thread_local Recentes<const QRawFont> recentes;
  if (const QRawFont* r = recentes.achar(f)) return *r;
  QMutexLocker l(&trava);
  const QString chave = chaveDe(f);
  auto it = faces->find(chave);
  if (it == faces->end()) {
    auto* r = new QRawFont(QRawFont::fromFont(fonteQt(f)));
    r->setPixelSize(f.tamanho * 96.0 / 72.0);
    it = faces->insert(chave, r);
  }
  recentes.guardar(f, *it);
  return **it;
}

double larguraTexto(const QString& texto, const Fonte& f) { return medidas(f).largura(texto); }

QList<QPointF> posicoes(const QString& texto, const Fonte& f) {
  Medidas& m = medidas(f);
  QList<QPointF> r;
  r.reserve(texto.size());
  double x = 0;
  for (QChar c : texto) {
    r.append(QPointF(x, 0));
    x += m.avanco(c);
  }
  return r;
}
double alturaLinha(const Fonte& f) { return medidas(f).altura; }
double ascendente(const Fonte& f) { return medidas(f).subida; }

namespace {

// One paragraph (no line breaks in it) into `linhas`. A line is always one stretch of the paragraph
// (its words and the single blanks between them), so it is measured and cut without copies.
void quebrarParagrafo(QStringView par, Medidas& m, double espaco, double largura, QStringList& linhas) {
  qsizetype inicioAtual = 0, fimAtual = 0;
  double larguraAtual = 0;
  bool primeira = true;
  for (qsizetype i = 0;;) {
    qsizetype fim = par.indexOf(u' ', i);
    if (fim < 0) fim = par.size();
    qsizetype inicio = i;
    double w = m.largura(par.mid(inicio, fim - inicio));
    const double tentativa = primeira ? w : larguraAtual + espaco + w;
    if (tentativa <= largura + 1e-9) {
      if (primeira) inicioAtual = inicio;
      fimAtual = fim;
      larguraAtual = tentativa;
    } else {
      if (!primeira) linhas << par.mid(inicioAtual, fimAtual - inicioAtual).toString();
      // A word wider than the line is cut where it no longer fits.
      while (w > largura && fim - inicio > 1) {
        qsizetype n = 1;
        double parte = m.avanco(par[inicio]);
        while (inicio + n < fim && parte + m.avanco(par[inicio + n]) <= largura) parte += m.avanco(par[inicio + n++]);
        linhas << par.mid(inicio, n).toString();
        inicio += n;
        w = m.largura(par.mid(inicio, fim - inicio));
      }
      inicioAtual = inicio;
      fimAtual = fim;
      larguraAtual = w;
    }
    primeira = false;
    if (fim >= par.size()) break;
    i = fim + 1;
  }
  linhas << par.mid(inicioAtual, fimAtual - inicioAtual).toString();
}

}  // namespace

QStringList quebrarLinhas(const QString& texto, const Fonte& f, double largura) {
  QStringList linhas;
  Medidas& m = medidas(f);
  const double espaco = m.avanco(u' ');
  const QStringView t(texto);
  // Paragraphs end at "\r\n", "\r" or "\n".
  for (qsizetype inicio = 0;;) {
    qsizetype fim = inicio;
    while (fim < t.size() && t[fim] != u'\n' && t[fim] != u'\r') ++fim;
    quebrarParagrafo(t.mid(inicio, fim - inicio), m, espaco, largura, linhas);
    if (fim >= t.size()) break;
    inicio = fim + (t[fim] == u'\r' && fim + 1 < t.size() && t[fim + 1] == u'\n' ? 2 : 1);
  }
  return linhas;
}

}  // namespace relatorio
