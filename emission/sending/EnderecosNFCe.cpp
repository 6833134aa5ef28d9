/*
 * Forms a state's two NFC-e page addresses by joining a scheme, a host and a path. Both address
 * methods take the same route: linhaDe finds the state's row in a fixed table, the row's Hom value
 * decides what mode 2 changes, chave turns that into a settings key, and host looks the key up in
 * m_hosts before falling back to the published map. A new state therefore needs a row in both
 * tables and its hosts in the map.
 */
#include "emission/sending/EnderecosNFCe.h"

#include <array>

namespace {

// How the homologation address is formed.
enum class Hom { HostProprio, HostDeProducao, IgualProducao };

// One state's QR-code page. The tls flag picks https or http for production and homologation
// alike.
struct LinhaQR {
  const char* uf;
  const char* producao;
  const char* homologacao;
  // IgualProducao makes mode 2 use the production path and host, so homologacao is left empty in
  // those rows; HostDeProducao takes the homologation path on the production host.
  Hom hom;
  bool tls;
};

// Unlike in the QR table, the scheme has a flag for each environment, and the choice is between
// http and no scheme at all.
struct LinhaConsulta {
  const char* uf;
  const char* producao;
  bool producaoSemEsquema;
  const char* homologacao;
  Hom hom;
  bool homologacaoSemEsquema;
};

// In the order the states are compared. MG's QR page is its own published address (full, below).
constexpr std::array<LinhaQR, 13> kQR{{
    {"SE", "/portal/consultarNFCe.jsp", "/portal/consultarNFCe.jsp", Hom::HostProprio, false},
    {"AL", "/QRCode/consultarNFCe.jsp", "", Hom::IgualProducao, false},
    {"BA", "/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso.aspx",
     "/servicos/nfce/modulos/geral/NFCEC_consulta_chave_acesso.aspx", Hom::HostProprio, false},
    // AM publishes its homologation QR page apart ("nfceweb-hom"); the production one refuses (395).
    {"AM", "/nfceweb/consultarNFCe.jsp", "/nfceweb-hom/consultarNFCe.jsp", Hom::HostProprio, false},
    {"MA", "/portal/consultarNFCe.jsp", "/portal/consultarNFCe.jsp", Hom::HostProprio, false},
    {"MG", "", "", Hom::HostProprio, true},
    {"PI", "/nfceweb/consultarNFCe.jsf", "/nfceweb-homologacao/consultarNFCe.jsf", Hom::HostDeProducao, false},
    {"RN", "/consultarNFCe.aspx", "/consultarNFCe.aspx", Hom::HostProprio, false},
    {"RS", "/NFCE/NFCE-COM.aspx", "", Hom::IgualProducao, true},
    {"AC", "/nfe", "/nfce", Hom::HostProprio, false},
    {"PE", "/nfce/consulta", "/nfce/consulta", Hom::HostProprio, false},
    {"RJ", "/consultaNFCe/QRCode?", "", Hom::IgualProducao, false},
    {"PB", "/nfce", "/nfcehom", Hom::HostDeProducao, false},
}};

// BA shows why the flags are apart: its production address is bare host and path, while its
// homologation one starts with http.
constexpr std::array<LinhaConsulta, 13> kConsulta{{
    {"SE", "/nfce/consulta", false, "/nfce/consulta", Hom::HostProprio, false},
    {"AL", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"BA", "/nfce/consulta", true, "/nfce/consulta", Hom::HostProprio, false},
    {"AM", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"MA", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"MG", "/portalnfce", false, "/portalnfce/", Hom::HostProprio, false},
    {"PI", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"RN", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"RS", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"AC", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"PE", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"RJ", "/nfce/consulta", true, "", Hom::IgualProducao, true},
    {"PB", "/nfce/consulta", true, "/nfcehom", Hom::HostDeProducao, true},
}};

// The published hosts (the authorities' lists of NFC-e pages).
const QMap<QString, QString>& publicados() {
  // A ".2" key exists just for the rows marked HostProprio; the others ask for the ".1" key. MG's
  // QR entries carry their path with the host, which is why its row has empty paths.
  static const QMap<QString, QString> m{
      {"QRCode.SE.1", "www.nfce.se.gov.br"},        {"QRCode.SE.2", "www.hom.nfe.se.gov.br"},
      {"QRCode.AL.1", "nfce.sefaz.al.gov.br"},      {"QRCode.BA.1", "nfe.sefaz.ba.gov.br"},
      {"QRCode.BA.2", "hnfe.sefaz.ba.gov.br"},      {"QRCode.AM.1", "sistemas.sefaz.am.gov.br"},
      {"QRCode.AM.2", "sistemas.sefaz.am.gov.br"},  {"QRCode.MA.1", "www.nfce.sefaz.ma.gov.br"},
      {"QRCode.MA.2", "www.hom.nfce.sefaz.ma.gov.br"},
      {"QRCode.MG.1", "portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"},
      {"QRCode.MG.2", "portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"},
      {"QRCode.PI.1", "www.sefaz.pi.gov.br"},       {"QRCode.RN.1", "nfce.set.rn.gov.br"},
      {"QRCode.RN.2", "hom.nfce.set.rn.gov.br"},    {"QRCode.RS.1", "www.sefaz.rs.gov.br"},
      {"QRCode.AC.1", "www.sefaznet.ac.gov.br"},    {"QRCode.AC.2", "www.hml.sefaznet.ac.gov.br"},
      {"QRCode.PE.1", "nfce.sefaz.pe.gov.br"},      {"QRCode.PE.2", "nfcehomolog.sefaz.pe.gov.br"},
      {"QRCode.RJ.1", "consultadfe.fazenda.rj.gov.br"}, {"QRCode.PB.1", "www.sefaz.pb.gov.br"},
      {"Consulta.SE.1", "www.nfce.se.gov.br"},      {"Consulta.SE.2", "www.hom.nfe.se.gov.br"},
      {"Consulta.AL.1", "www.sefaz.al.gov.br"},     {"Consulta.BA.1", "www.sefaz.ba.gov.br"},
      {"Consulta.BA.2", "hinternet.sefaz.ba.gov.br"}, {"Consulta.AM.1", "www.sefaz.am.gov.br"},
      {"Consulta.MA.1", "www.sefaz.ma.gov.br"},     {"Consulta.MG.1", "portalsped.fazenda.mg.gov.br"},
      {"Consulta.MG.2", "hportalsped.fazenda.mg.gov.br"}, {"Consulta.PI.1", "www.sefaz.pi.gov.br"},
      {"Consulta.RN.1", "www.set.rn.gov.br"},       {"Consulta.RS.1", "www.sefaz.rs.gov.br"},
      {"Consulta.AC.1", "www.sefaznet.ac.gov.br"},  {"Consulta.PE.1", "nfce.sefaz.pe.gov.br"},
      {"Consulta.RJ.1", "www.fazenda.rj.gov.br"},   {"Consulta.PB.1", "www.sefaz.pb.gov.br"},
  };
  return m;
}

// chave("QRCode", "SE", true) gives "QRCode.SE.2"; the result must match the spelling of the keys
// in the map and in the settings.
QString chave(const char* pagina, const QString& uf, bool homologacao) {
  return QStringLiteral("%1.%2.%3").arg(QLatin1String(pagina), uf, homologacao ? QStringLiteral("2") : QStringLiteral("1"));
}

// Works for either table because both row types have a uf field. The comparison is exact and
// case-sensitive, and a null result means the state has no row.
template <typename Linha>
const Linha* linhaDe(const Linha* inicio, const Linha* fim, const QString& uf) {
  for (const Linha* l = inicio; l != fim; ++l)
    if (uf == QLatin1String(l->uf)) return l;
  return nullptr;
}

}  // namespace

QString EnderecosNFCe::hostPublicado(const QString& c) { return publicados().value(c); }

// A key present in the settings wins even when its value is empty; the published host stands in
// for an absent key.
QString EnderecosNFCe::host(const QString& c) const { return m_hosts.contains(c) ? m_hosts.value(c) : hostPublicado(c); }

void EnderecosNFCe::URLQRCodeNFCe(const QString& uf, int modoEmissao, QString& endereco) const {
  const LinhaQR* l = linhaDe(kQR.begin(), kQR.end(), uf);
  if (!l) return;
  const bool hom = modoEmissao == 2 && l->hom != Hom::IgualProducao;
  // PB in mode 2: hom is true but the row says HostDeProducao, so the key is "QRCode.PB.1" while
  // the path below is still "/nfcehom".
  const QString h = host(chave("QRCode", uf, hom && l->hom == Hom::HostProprio));
  const QString esquema = l->tls ? QStringLiteral("https://") : QStringLiteral("http://");
  endereco = esquema + h + QLatin1String(hom ? l->homologacao : l->producao);
}

void EnderecosNFCe::URLConsultaChaveNFCe(const QString& uf, int modoEmissao, QString& endereco) const {
  const LinhaConsulta* l = linhaDe(kConsulta.begin(), kConsulta.end(), uf);
  if (!l) return;
  const bool hom = modoEmissao == 2 && l->hom != Hom::IgualProducao;
  const QString h = host(chave("Consulta", uf, hom && l->hom == Hom::HostProprio));
  const bool semEsquema = hom ? l->homologacaoSemEsquema : l->producaoSemEsquema;
  endereco = (semEsquema ? QString() : QStringLiteral("http://")) + h + QLatin1String(hom ? l->homologacao : l->producao);
}
