#include "nfe/reader/CamposXml.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"

#include <libxml/tree.h>

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <stdexcept>

namespace {
// The offset from UTC a date-time states after its time ("-04:00", "Z"), in seconds.
std::optional<int> deslocamentoDoTexto(const QString &fuso)
{
    if (fuso == QLatin1String("Z"))
        return 0;
    static const QRegularExpression padrao(QStringLiteral("^([+-])(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = padrao.match(fuso);
    if (!m.hasMatch())
        return std::nullopt;
    return (m.captured(1) == QLatin1String("-") ? -1 : 1) * (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60);
}

QDateTime lerDataHora(const QString &texto, const QString &formato, int tamanho)
{
    if (texto.isEmpty())
        return QDateTime();
    const QString parte = texto.left(tamanho);
    QDateTime r;
    if (formato == QLatin1String("HH:mm:ss")) {
        r = QDateTime(QDate(1899, 12, 30), QTime::fromString(parte, formato));
    } else if (tamanho == 10) {
        // A calendar date: the day's first moment, which is not midnight where the clocks jump at it.
        r = QDate::fromString(parte, formato).startOfDay();
    } else {
        const QDate d = QDate::fromString(parte.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime t = parte.size() == 19 && parte.at(10) == QLatin1Char('T')
                            ? QTime::fromString(parte.mid(11), QStringLiteral("HH:mm:ss")) : QTime();
        // A stated offset is kept with the time: the note names its instant that way.
        const std::optional<int> fuso = deslocamentoDoTexto(texto.mid(tamanho).trimmed());
        if (d.isValid() && t.isValid())
            r = fuso ? QDateTime(d, t, Qt::OffsetFromUTC, *fuso) : QDateTime(d, t);
    }
    if (!r.isValid() || (tamanho == 8 && !r.time().isValid()))
        throw EFxErroConversao(QStringLiteral("'%1' não é uma data/hora válida").arg(texto));
    return r;
}
} // namespace

TIndiceNos::TIndiceNos(_xmlNode *raiz)
{
    std::vector<xmlNode *> nos;
    nos.reserve(64);
    // Iterative walk: a deep document must not exhaust the stack.
    for (xmlNode *no = raiz ? raiz->children : nullptr; no;) {
        if (no->type == XML_ELEMENT_NODE) {
            nos.push_back(no);
            if (no->children) {
                no = no->children;
                continue;
            }
        }
        while (no && !no->next) {
            no = no->parent;
            if (no == raiz)
                no = nullptr;
        }
        if (no)
            no = no->next;
    }
    std::size_t tamanho = 8;
    while (tamanho < nos.size() * 2)
        tamanho *= 2;
    FTabela.assign(tamanho, Entrada{});
    FMascara = tamanho - 1;
    for (xmlNode *no : nos) {
        const char *nome = reinterpret_cast<const char *>(no->name);
        const std::size_t h = TNomeCampo::Hash(nome);
        std::size_t i = h & FMascara;
        while (FTabela[i].nome && (FTabela[i].hash != h || qstricmp(FTabela[i].nome, nome) != 0))
            i = (i + 1) & FMascara;
        if (!FTabela[i].nome)
            FTabela[i] = {nome, h, no};
    }
}

namespace {
// The same name in any case; the written case, the common one, without a call.
bool mesmoNome(const char *a, const char *b)
{
    const char *x = a, *y = b;
    while (*x && *x == *y)
        ++x, ++y;
    return *x == *y || qstricmp(x, y) == 0;
}
} // namespace

_xmlNode *TIndiceNos::Procurar(TNomeCampo nome) const
{
    // Names of another hash are passed over without comparing them.
    std::size_t i = nome.Hash() & FMascara;
    while (FTabela[i].nome) {
        if (FTabela[i].hash == nome.Hash() && mesmoNome(FTabela[i].nome, nome.Nome()))
            return FTabela[i].no;
        i = (i + 1) & FMascara;
    }
    return nullptr;
}

TNoXml TCamposXml::campo(TNomeCampo tag) const
{
    if (!FNo.Existe())
        return TNoXml();
    if (!FIndice)
        FIndice = std::make_shared<TIndiceNos>(FNo.Ptr());
    return TNoXml(FIndice->Procurar(tag));
}

namespace {
xmlNode *filho(xmlNode *pai, const char *tag)
{
    for (xmlNode *f = pai ? pai->children : nullptr; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE && f->name[0] == static_cast<unsigned char>(tag[0])
            && qstrcmp(reinterpret_cast<const char *>(f->name), tag) == 0)
            return f;
    return nullptr;
}
} // namespace

TCamposXml TCamposXml::Grupo(const char *tag) const
{
    // The layout nests every group as a child or a grandchild of the group it is read from.
    if (xmlNode *f = filho(FNo.Ptr(), tag))
        return TCamposXml(TNoXml(f));
    for (xmlNode *f = FNo.Ptr() ? FNo.Ptr()->children : nullptr; f; f = f->next)
        if (xmlNode *n = f->type == XML_ELEMENT_NODE ? filho(f, tag) : nullptr)
            return TCamposXml(TNoXml(n));
    return TCamposXml(TNoXml());
}

QString TCamposXml::TextoDoFilho(const char *tag) const { return TNoXml(filho(FNo.Ptr(), tag)).Conteudo(); }

namespace {
// The bytes of an element holding one text node, else null (then the text is read the general way).
const char *textoUnico(const TNoXml &no)
{
    const xmlNode *f = no.Ptr() ? no.Ptr()->children : nullptr;
    if (!f || f->next || f->type != XML_TEXT_NODE || !f->content)
        return nullptr;
    return reinterpret_cast<const char *>(f->content);
}
} // namespace

bool LerInteiroSimples(const char *p, int &valor)
{
    // Digits alone, short enough not to overflow: what the general reading would make of them.
    if (!p || !*p)
        return false;
    qint64 n = 0;
    int digitos = 0;
    for (; *p; ++p, ++digitos) {
        if (*p < '0' || *p > '9' || digitos >= 18)
            return false;
        n = n * 10 + (*p - '0');
    }
    valor = n <= std::numeric_limits<int>::max() ? int(n) : 0;
    return true;
}

bool LerRealSimples(const char *p, double &valor)
{
    // Text with no blank, no comma and at most one point reaches the number reader unchanged.
    const char *inicio = p;
    int pontos = 0;
    std::size_t tamanho = 0;
    for (; p && *p; ++p, ++tamanho) {
        const char c = *p;
        if (c == '.')
            ++pontos;
        else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    if (!inicio || tamanho == 0 || tamanho >= 128 || pontos > 1)
        return false;
    const char *fim = inicio + tamanho;
    if (*inicio == '+')
        ++inicio;
    double r = 0;
    if (inicio == fim || !((*inicio >= '0' && *inicio <= '9') || *inicio == '.' || *inicio == '-')) {
        valor = 0;
        return true;
    }
    const auto res = std::from_chars(inicio, fim, r, std::chars_format::general);
    valor = res.ec == std::errc() && res.ptr == fim && std::isfinite(r) ? r : 0;
    return true;
}

int TCamposXml::Inteiro(TNomeCampo tag) const
{
    // One search of the field serves both readings.
    const TNoXml no = campo(tag);
    int rapido = 0;
    if (LerInteiroSimples(textoUnico(no), rapido))
        return rapido;
    bool ok = false;
    const qlonglong n = ExtrairDigitos(no.Conteudo()).toLongLong(&ok);
    return ok && n <= std::numeric_limits<int>::max() ? int(n) : 0;
}

namespace {
// Plain decimal text ("-12.3400") straight from the parser's bytes; false for anything else.
bool valorSimples(const TNoXml &no, Currency &valor)
{
    const xmlNode *f = no.Ptr() ? no.Ptr()->children : nullptr;
    if (!f || f->next || f->type != XML_TEXT_NODE || !f->content)
        return false;
    const char *p = reinterpret_cast<const char *>(f->content);
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    qint64 inteiro = 0;
    int digitos = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digitos) {
        if (digitos >= 14)
            return false;
        inteiro = inteiro * 10 + (*p - '0');
    }
    qint64 fracao = 0;
    int casas = 0;
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            if (casas >= 4) {
                if (*p != '0')
                    return false;
                continue;
            }
            fracao = fracao * 10 + (*p - '0');
            ++casas;
        }
    }
    if (*p != '\0' || digitos == 0)
        return false;
    for (; casas < 4; ++casas)
        fracao *= 10;
    const qint64 bruto = inteiro * Currency::Escala + fracao;
    valor = Currency::fromRaw(negativo ? -bruto : bruto);
    return true;
}
} // namespace

Currency TCamposXml::Valor(TNomeCampo tag) const
{
    const TNoXml no = campo(tag);
    Currency rapido;
    if (valorSimples(no, rapido))
        return rapido;
    const QString t = no.Conteudo();
    if (t.isEmpty())
        return Currency();
    if (auto c = Currency::fromXml(t))
        return *c;
    try {
        return Currency::fromDouble(TextoParaNumeroOuPadrao(t, 0));
    } catch (const std::exception &) {
        return Currency();
    }
}

double TCamposXml::Real(TNomeCampo tag) const
{
    const TNoXml no = campo(tag);
    double rapido = 0;
    if (LerRealSimples(textoUnico(no), rapido))
        return rapido;
    const QString t = no.Conteudo();
    return t.isEmpty() ? 0.0 : TextoParaNumeroOuPadrao(t, 0);
}

QDateTime TCamposXml::Data(TNomeCampo tag) const
{
    return lerDataHora(Texto(tag), QStringLiteral("yyyy-MM-dd"), 10);
}

QDateTime TCamposXml::DataHora(TNomeCampo tag) const
{
    return lerDataHora(Texto(tag), QStringLiteral("yyyy-MM-ddTHH:mm:ss"), 19);
}

QDateTime TCamposXml::Hora(TNomeCampo tag) const { return lerDataHora(Texto(tag), QStringLiteral("HH:mm:ss"), 8); }

QString TCamposXml::Documento() const
{
    const QString cnpj = Texto("CNPJ");
    const bool cpf = cnpj.isEmpty();
    const QString numero = cpf ? Texto("CPF") : cnpj;
    // Written again, a number's count of digits tells its kind: one that would come out as the other
    // kind (a CPF of 12 digits as a CNPJ) is refused with its field named.
    const auto digitos = std::count_if(numero.begin(), numero.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (cpf ? digitos > 11 : digitos > 0 && digitos <= 11)
        throw EFxErroConversao(QStringLiteral("%1/%2: '%3' tem %4 dígitos; um %2 tem %5")
                                   .arg(FNo.Nome(), cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), numero)
                                   .arg(digitos)
                                   .arg(cpf ? 11 : 14));
    return numero;
}
