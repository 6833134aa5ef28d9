#!/usr/bin/env python3
"""Builds the municipality and provider files shipped beside the program (ArqINI/).

Reads municipios-provedores.csv (which provider and version each municipality uses, with the
addresses a public source held) and provedores/enderecos.csv (the other municipalities of each family) and writes ../ArqINI/Cidades.ini, one <Provedor>.ini per provider
that file names, ../schemas-provedores.txt (the schema folder installed for each provider) and
../NFSeMunicipios.ini (each municipality's batch address, for the closed component's own path).
Only what the data gives is written; every other key stays empty and the file says so. Every
address is a snapshot: an installation confirms provider, version and addresses with the
municipality before use. Run it again when the data changes:

    python3 nfse/data/generate/gerar_arqini.py ../shared/data/nfse ../shared/schemas/nfse
"""
import csv
import os
import sys
import xml.etree.ElementTree as ET
from collections import OrderedDict

# Provider names the program knows (the text a municipality file holds).
PROVEDORES = """Nenhum Tiplan ISSNet WebISS WebISSv2 Ginfes IssDSF Prodemge Abaco Betha Equiplano ISSIntel Prodam GovBR
Recife SimplISS Thema RJ Publica fintelISS Digifred Betim Saatri FISSLex Goiania ISSCuritiba BHISS Natal ISSDigital
ISSe 4R GovDigital Fiorilli Coplan Prodata Agili Virtual PVH Freire Link3 SpeedGov Vitoria Mitra Tecnos Pronim Actcon
EL EgoverneISS SisPMJP SystemPro Infisc Salvador DBSeller Lexsom ABRASFv1 ABRASFv2 NFSeBrasil Tinus SJP CONAM
EReceita Governa NEAInformatica NotaInteligente SP Pronimv2 ABase VersaTecnologia CIGA Siam Agiliv2 Bethav2 Actconv2
Infisc-v11 Friburgo CTA NotaBlu Smarapd SmarAPDABRASF Actconv201 Actconv202 Actconv204 Sigep SafeWeb SH3 SIAPNet IPM
Belford ISSJoinville Asten ELv2 Tiplanv2 Giss DeISS TcheInfov2 DataSmart MetropolisWeb Desenvolve Centi RLZ SigCorp
Giap AssessorPublico SigIss Elotech SilTecnologia iiBrasilv2 WEBFISCO DSFSJC SimplISSv2 Lencois geNFe MegaSoft
ModernizacaoPublica Siat SmarAPDv1 Futurize GeisWeb AEG SiapSistemas DSFv2 Adm SmarAPDv23 Abacov2""".split()
# The layout the program writes for the families that speak ABRASF, and its version.
ABRASF_V1 = set("""Tiplan ISSNet WebISS Ginfes Prodemge Abaco Betha ISSIntel GovBR Recife SimplISS Thema RJ Publica
FISSLex ISSCuritiba BHISS Natal SpeedGov Pronim Actcon Salvador DBSeller Lexsom ABRASFv1 NFSeBrasil Tinus SJP CIGA
MetropolisWeb SilTecnologia DSFSJC geNFe SmarAPDv1""".split())
NAO_ABRASF = set("""Nenhum Prodam Betim Freire EgoverneISS EL Equiplano Infisc Infisc-v11 IssDSF CTA Governa SP NotaBlu
CONAM Agili Agiliv2 Smarapd IPM Giap AssessorPublico SigIss WEBFISCO Lencois Siat GeisWeb""".split())
# Schema folders whose name is not the provider's.
PASTAS = {"Thema": "ABRASF/1.00", "Fiorilli": "ABRASF/2.01", "DSFv2": "ABRASF", "Ginfes": "GINFES", "ISSFortaleza": "GINFES", "IssDSF": "ISSDSF", "Smarapd": "SMARAPD", "SigIss": "SigISS",
          "Abacov2": "ABRASF", "ELv2": "ABRASF", "Tiplanv2": "Tiplanv2", "WebISSv2": "ABRASF"}
FORTALEZA = "2304400"
AVISO = ["; Gerado por nfse/data/generate/gerar_arqini.py a partir de municipios-provedores.csv. Não edite:",
         "; altere os dados ou o gerador e gere de novo.",
         "; Endereços, versões e namespaces são um retrato de fontes públicas: confirme-os com o município",
         "; antes de emitir."]


# The operations of the national ABRASF 2 web service (its published WSDL) behind each action of a provider file.
ACOES_ABRASF = [("Recepcionar", "RecepcionarLoteRps"), ("RecSincrono", "RecepcionarLoteRpsSincrono"),
                ("Gerar", "GerarNfse"), ("Cancelar", "CancelarNfse"), ("Substituir", "SubstituirNfse"),
                ("ConsLote", "ConsultarLoteRps"), ("ConsNFSeRps", "ConsultarNfsePorRps"),
                ("ConsNFSe", "ConsultarNfseServicoPrestado")]
WSDL_ABRASF = "ABRASF/2.04/wsdl/nfse_abrasf_v2_axis.wsdl"
NS_WSDL = "{http://schemas.xmlsoap.org/wsdl/}"
NS_SOAP = "{http://schemas.xmlsoap.org/wsdl/soap/}"


def ler_wsdl(esquemas):
    """Target namespace and the SOAP action of each operation of the ABRASF 2 WSDL."""
    raiz = ET.parse(os.path.join(esquemas, WSDL_ABRASF)).getroot()
    acoes = {}
    for operacao in raiz.iter(NS_WSDL + "operation"):
        soap = operacao.find(NS_SOAP + "operation")
        if soap is not None:
            acoes[operacao.get("name")] = soap.get("soapAction")
    return raiz.get("targetNamespace"), acoes


def esquema_de_mensagens(esquemas, pasta):
    """The schema file that declares the messages, and its namespace."""
    for nome in sorted(os.listdir(os.path.join(esquemas, pasta))):
        if nome.endswith(".xsd") and nome.startswith("nfse"):
            return nome, ET.parse(os.path.join(esquemas, pasta, nome)).getroot().get("targetNamespace")
    return None, None


# Where a provider's own facts (../shared/data/nfse/provedores/) differ from the national WSDL: its service
# namespace as its sources write it, the request wrapped once more in the bare operation's element, and
# the signatures its sources place.
ABRASF2_PROPRIOS = {
    "Tiplanv2": {"fonte": "Tiplan.md", "namespace": "http://nfse.abrasf.org.br/", "assinar": ["RPS", "Lote", "RpsGerar"]},
    "ELv2": {"fonte": "EL.md", "duplo": True, "assinar": ["RPS", "Lote", "RpsGerar"]},
}
# Municipalities whose provider moved since the CSV's source: the family, version and the enderecos.csv row
# (by its family text) that say where they are now. (DSF's ABRASF 2.03 service takes the message as XML in
# the bare operation; the program's DSFv2 batch has no namespace, which the 2.03 schema refuses, so its file
# keeps the addresses only.)
MUDANCAS = {"3552205": ("DSFv2", "2.03", "DSF ABRASF 2.03", "")}


def mudado(linha, dados):
    """The CSV row of a municipality that moved, with its new provider's version and addresses."""
    if linha["codigo_ibge"] not in MUDANCAS:
        return linha
    familia, versao, origem, namespace = MUDANCAS[linha["codigo_ibge"]]
    with open(os.path.join(dados, "provedores", "enderecos.csv"), newline="", encoding="utf-8") as f:
        for l in csv.DictReader(f, delimiter=";"):
            if l["codigo_ibge"] == linha["codigo_ibge"] and l["familia"] == origem:
                return dict(linha, familia=familia, versao=versao, url_homologacao=l["url_homologacao"],
                            url_producao=l["url_producao"], namespace=namespace, fonte=l["fonte"])
    return linha


def secoes_abrasf2(wsdl, esquemas, pasta, nome=None):
    """What the ABRASF 2 WSDL and the provider's schema say: namespaces, actions, envelopes, schema files."""
    alvo, acoes = wsdl
    proprio = ABRASF2_PROPRIOS.get(nome, {})
    servico = proprio.get("namespace", alvo)
    saida = ["", "; Do WSDL nacional ABRASF 2 (%s), cujo namespace os endereços deste provedor usam." % WSDL_ABRASF,
             "[NameSpace]", "Producao=" + servico, "Homologacao=" + servico]
    if proprio:
        saida[1:1] = ["; Onde os fatos do provedor (shared/data/nfse/provedores/%s) diferem do WSDL nacional, valem eles:"
                      % proprio["fonte"],
                      "; namespace do serviço, invólucro do pedido e assinaturas."]
        saida += ["", "[Assinar]"] + ["%s=1" % a for a in proprio["assinar"]]
    arquivo = esquema_de_mensagens(esquemas, pasta)[0] if pasta else None
    if arquivo:
        saida += ["", "[Schemas]"] + ["%s=%s" % (c, arquivo) for c in (
            "Cabecalho", "ServicoEnviar", "ServicoConLot", "ServicoConRps", "ServicoConNfse", "ServicoCancelar",
            "ServicoGerar", "ServicoEnviarSincrono", "ServicoSubstituir")]
    saida += ["", "[SoapAction]"] + ["%s=%s" % (chave, acoes[op]) for chave, op in ACOES_ABRASF]
    saida += ["", "[CabecalhoMsg]",
              'Texto1=<cabecalho versao="%VersaoDados%" xmlns="%NameSpaceXML%"><versaoDados>%VersaoDados%'
              '</versaoDados></cabecalho>']
    for chave, op in ACOES_ABRASF:
        pedido = ("<nfse:%sRequest><nfseCabecMsg>%%CabMsg%%</nfseCabecMsg><nfseDadosMsg>%%DadosMsg%%"
                  "</nfseDadosMsg></nfse:%sRequest>" % (op, op))
        if proprio.get("duplo"):
            pedido = "<nfse:%s>%s</nfse:%s>" % (op, pedido, op)
        saida += ["", "[%s]" % chave,
                  'Texto1=<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" '
                  'xmlns:nfse="%NameSpace%"><soapenv:Body>',
                  "Texto2=" + pedido, "Texto3=</soapenv:Body></soapenv:Envelope>"]
    return saida


# Families whose envelopes the provider facts (../shared/data/nfse/provedores/<familia>.md) give: the
# sections written as they stand, after the addresses. Each value names its source in the comment.
ENVELOPE_1_1 = ('Texto1=<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" '
                'xmlns:ns1="%NameSpace%"><soapenv:Body>')
FIM_1_1 = "Texto3=</soapenv:Body></soapenv:Envelope>"


def ginfes():
    """GINFES v3 on the central server (provedores/GINFES.md)."""
    operacoes = [("Recepcionar", "RecepcionarLoteRpsV3", "servico_enviar_lote_rps_envio_v03.xsd"),
                 ("ConsSit", "ConsultarSituacaoLoteRpsV3", "servico_consultar_situacao_lote_rps_envio_v03.xsd"),
                 ("ConsLote", "ConsultarLoteRpsV3", "servico_consultar_lote_rps_envio_v03.xsd"),
                 ("ConsNFSeRps", "ConsultarNfsePorRpsV3", "servico_consultar_nfse_rps_envio_v03.xsd"),
                 ("ConsNFSe", "ConsultarNfseV3", "servico_consultar_nfse_envio_v03.xsd")]
    esquemas = {"Recepcionar": "ServicoEnviar", "ConsSit": "ServicoConSit", "ConsLote": "ServicoConLot",
                "ConsNFSeRps": "ServicoConRps", "ConsNFSe": "ServicoConNfse"}
    saida = ["", "; Envelopes, ações, esquemas e assinatura: shared/data/nfse/provedores/GINFES.md (SOAP 1.1, corpo",
             "; <Op>V3 com arg0 = cabeçalho v3 e arg1 = mensagem, ambos texto escapado; lote assinado no LoteRps Id;",
             "; consultas assinadas por inteiro; cancelamento da versão 2, a mensagem sozinha em arg0).",
             "; Não confirmados pelas fontes (usados assim): a ação SOAP (uma fonte dá o nome da operação, outra",
             "; nenhuma) e o envio síncrono RecepcionarLoteRpsSincronoV3 (uma fonte só), que fica de fora: o",
             "; programa envia o lote e consulta.",
             "; UseCertificado: as fontes não dizem; o certificado é oferecido ao servidor.",
             "; Prefixo4: o das mensagens de tipos; ns4:, o que o cancelamento da versão 2 declara.",
             "[Geral]", "VersaoSoap=1.1", "Prefixo4=ns4:", "Identificador=Id", "UseCertificado=1",
             "", "[XML]", "Layout=ABRASF", "VersaoXML=1.00", "VersaoDados=3", "NameSpace=http://www.ginfes.com.br/",
             "Cabecalho=1", "Dados=1",
             "", "[NameSpace]", "Producao=http://producao.ginfes.com.br", "Homologacao=http://homologacao.ginfes.com.br",
             "", "[Assinar]", "Lote=1", "ConsSit=1", "ConsLote=1", "ConsNFSeRps=1", "ConsNFSe=1", "Cancelar=1",
             "", "[Schemas]", "DefTipos=tipos_v03.xsd", "Cabecalho=cabecalho_v03.xsd"]
    saida += ["%s=%s" % (esquemas[chave], xsd) for chave, _, xsd in operacoes]
    saida += ["ServicoCancelar=servico_cancelar_nfse_envio_v02.xsd"]
    saida += ["", "[SoapAction]"] + ["%s=%s" % (chave, op) for chave, op, _ in operacoes] + ["Cancelar=CancelarNfse"]
    saida += ["", "[CabecalhoMsg]",
              'Texto1=<ns2:cabecalho versao="3" xmlns:ns2="http://www.ginfes.com.br/cabecalho_v03.xsd">'
              '<versaoDados>3</versaoDados></ns2:cabecalho>']
    for chave, op, _ in operacoes:
        saida += ["", "[%s]" % chave, ENVELOPE_1_1,
                  "Texto2=<ns1:%s><arg0>%%CabMsg%%</arg0><arg1>%%DadosMsg%%</arg1></ns1:%s>" % (op, op), FIM_1_1]
    # The version 2 cancellation is signed whole.
    saida += ["", "[Cancelar]", "DocElemento=CancelarNfseEnvio", "InfElemento=", ENVELOPE_1_1,
              "Texto2=<ns1:CancelarNfse><arg0>%DadosMsg%</arg0></ns1:CancelarNfse>", FIM_1_1]
    return saida


# The project's operations of an ABRASF 1 service and the schema key of each message.
OPERACOES_1 = [("Recepcionar", "ServicoEnviar"), ("Gerar", "ServicoGerar"), ("ConsSit", "ServicoConSit"),
               ("ConsLote", "ServicoConLot"), ("ConsNFSeRps", "ServicoConRps"), ("ConsNFSe", "ServicoConNfse"),
               ("Cancelar", "ServicoCancelar"), ("RecSincrono", "ServicoEnviarSincrono"),
               ("Substituir", "ServicoSubstituir")]


def abrasf1(fonte, servico, operacoes, corpo, acao, esquema, namespace, identificador, assinar, cabecalho=None,
            nota=(), texto=True, homologacao=None, senha=None, validar=True, versao="1.00", versao_xml="1.00",
            grupos=None):
    """An ABRASF 1 service whose messages travel as text in one SOAP body element per operation.

    `operacoes`: project operation -> the service's operation name (the ones the facts give); `corpo`: the
    body element's text with %s for the operation; `acao`: the SOAP action with %s; `esquema`: the schema
    file of every message, or one per schema key; `cabecalho`: the header text when the service takes
    one; `homologacao`: the service namespace of homologation when it is not production's; `senha`: the
    credentials' text (%SenhaMsg% of the envelope)."""
    saida = ["", "; Envelopes, ações, esquemas e assinatura: shared/data/nfse/provedores/%s." % fonte] + [
        "; " + linha for linha in nota] + [
             "; UseCertificado: as fontes não dizem; o certificado é oferecido ao servidor.",
             "[Geral]", "VersaoSoap=1.1", "Identificador=" + identificador, "UseCertificado=1",
             "", "[XML]", "Layout=ABRASF", "VersaoXML=" + versao_xml] + (["VersaoDados=" + versao] if versao else []) + [
             "NameSpace=" + namespace, "Cabecalho=1", "Dados=%d" % texto,
             "", "[NameSpace]", "Producao=" + servico, "Homologacao=" + (homologacao or servico),
             "", "[Assinar]"] + ["%s=1" % a for a in assinar]
    if esquema is None:
        saida += ["", "; Nenhum esquema publicado desta família está guardado: o lote não é validado antes do envio.",
                  "[Schemas]", "Validar=0"]
        esquema = {}
    elif isinstance(esquema, str):
        esquema = {chave: esquema for op, chave in OPERACOES_1 if op in operacoes}
    if esquema:
        saida += ["", "[Schemas]"] + ([] if validar else ["Validar=0"]) + [
            "%s=%s" % (chave, esquema[chave]) for op, chave in OPERACOES_1 if chave in esquema]
    if senha:
        saida += ["", "[DadosSenha]", "Texto1=" + senha]
    # An operation given as (name, action part, argument) has an action and an argument of its own.
    partes = {op: v if isinstance(v, tuple) else (v, v, None) for op, v in operacoes.items()}
    saida += ["", "[SoapAction]"] + ["%s=%s" % (op, acao.replace("%s", p[1]) if p[1] else "") for op, p in partes.items()]
    if cabecalho:
        saida += ["", "[CabecalhoMsg]", "Texto1=" + cabecalho]
    for op, (nome, _, argumento) in partes.items():
        texto = corpo.replace("%s", nome).replace("%arg%", argumento or "")
        saida += ["", "[%s]" % op,
                  'Texto1=<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>',
                  "Texto2=" + texto, "Texto3=</soapenv:Body></soapenv:Envelope>"]
        if op in (grupos or {}):
            saida.append("TagGrupo=" + grupos[op])
    return saida


# The ABRASF 2 consultation of notes the program sends is the one of the services rendered.
GRUPOS_2 = {"ConsNFSe": "ConsultarNfseServicoPrestadoEnvio"}


def rj():
    """Nota Carioca (provedores/RJ.md): <Op>Request with the message in inputXML, no header."""
    return abrasf1("RJ.md", "http://notacarioca.rio.gov.br/",
                   {"Recepcionar": "RecepcionarLoteRps", "Gerar": "GerarNfse", "ConsSit": "ConsultarSituacaoLoteRps",
                    "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfse",
                    "Cancelar": "CancelarNfse"},
                   '<%sRequest xmlns="%NameSpace%"><inputXML>%DadosMsg%</inputXML></%sRequest>',
                   "http://notacarioca.rio.gov.br/%s", "tipos_nfse_v01.xsd",
                   "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "Id", ["RPS", "Lote", "RpsGerar", "Cancelar"])


def bhiss():
    """BHISS (provedores/BHISS.md): <Op>Request with header and message as text, the ABRASF 1.00 header."""
    return abrasf1("BHISS.md", "http://ws.bhiss.pbh.gov.br",
                   {"Recepcionar": "RecepcionarLoteRps", "Gerar": "GerarNfse", "ConsSit": "ConsultarSituacaoLoteRps",
                    "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfse",
                    "Cancelar": "CancelarNfse"},
                   '<%sRequest xmlns="%NameSpace%"><nfseCabecMsg xmlns="">%CabMsg%</nfseCabecMsg>'
                   '<nfseDadosMsg xmlns="">%DadosMsg%</nfseDadosMsg></%sRequest>',
                   "http://ws.bhiss.pbh.gov.br/%s", "nfse.xsd", "http://www.abrasf.org.br/nfse.xsd", "Id",
                   ["RPS", "Lote", "RpsGerar", "LoteGerar", "Cancelar"],
                   '<cabecalho xmlns="http://www.abrasf.org.br/nfse.xsd" versao="1.00"><versaoDados>1.00'
                   '</versaoDados></cabecalho>')


def tiplan1(servico):
    """Tiplan v1 (provedores/Tiplan.md): the Nota Carioca's shape on the municipality's namespace."""
    return lambda: abrasf1("Tiplan.md", servico,
                           {"Recepcionar": "RecepcionarLoteRps", "Gerar": "GerarNfse", "ConsSit": "ConsultarSituacaoLoteRps",
                            "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfse",
                            "Cancelar": "CancelarNfse"},
                           '<%sRequest xmlns="%NameSpace%"><inputXML>%DadosMsg%</inputXML></%sRequest>',
                           servico + "%s", "tipos_nfse_v01.xsd", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "Id",
                           ["RPS", "Lote", "RpsGerar", "Cancelar"],
                           nota=["Não confirmados (uma fonte só): GerarNfse e as assinaturas."])


def publica():
    """Publica (provedores/Publica.md): <e:Op> with the message in XML, no header."""
    return abrasf1("Publica.md", "http://service.nfse.integracao.ws.publica/",
                   {"Recepcionar": "RecepcionarLoteRps", "Gerar": "GerarNfse", "ConsSit": "ConsultarSituacaoLoteRps",
                    "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfseFaixa",
                    "Cancelar": "CancelarNfse"},
                   '<e:%s xmlns:e="%NameSpace%"><XML>%DadosMsg%</XML></e:%s>', "%s", "schema_nfse_v03.xsd",
                   "http://www.publica.inf.br", "id", ["RPS", "Lote", "RpsGerar", "Cancelar"],
                   nota=["Não confirmados: a ação SOAP (as fontes divergem: vazia, o nome da operação ou outra forma)",
                         "e as assinaturas (as fontes não as dão)."])


def salvador():
    """Salvador (provedores/Salvador.md): one WCF service per operation, the message as text in loteXML or
    consultaxml."""
    return abrasf1("Salvador.md", "http://tempuri.org/",
                   {"Recepcionar": ("EnviarLoteRPS", "IEnvioLoteRPS/EnviarLoteRPS", "loteXML"),
                    "ConsSit": ("ConsultarSituacaoLoteRPS", "IConsultaSituacaoLoteRPS/ConsultarSituacaoLoteRPS", "loteXML"),
                    "ConsLote": ("ConsultarLoteRPS", "IConsultaLoteRPS/ConsultarLoteRPS", "loteXML"),
                    "ConsNFSeRps": ("ConsultarNfseRPS", "IConsultaNfseRPS/ConsultarNfseRPS", "consultaxml"),
                    "ConsNFSe": ("ConsultarNfse", "IConsultaNfse/ConsultarNfse", "consultaxml")},
                   '<%s xmlns="%NameSpace%"><%arg%>%DadosMsg%</%arg%></%s>', "http://tempuri.org/%s",
                   "nfse_salvador.xsd", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "id", ["RPS", "Lote"],
                   nota=["Não confirmados (uma fonte só): os nomes dos argumentos e as assinaturas."])


def curitiba():
    """ISS Curitiba (provedores/EGoverne.md): the message itself, as XML, inside the bare operation."""
    return abrasf1("EGoverne.md", "http://www.e-governeapps2.com.br/",
                   {"Recepcionar": "RecepcionarLoteRps", "ConsSit": "ConsultarSituacaoLoteRps",
                    "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfse",
                    "Cancelar": "CancelarNfse"},
                   '<%s xmlns="%NameSpace%">%DadosMsg%</%s>', "http://www.e-governeapps2.com.br/%s", "nfse.xsd",
                   "http://isscuritiba.curitiba.pr.gov.br/iss/nfse.xsd", "id", ["RPS", "Lote", "Cancelar"],
                   nota=["Não confirmadas: as assinaturas (as fontes não as dão)."], texto=False)


def betha1():
    """Betha v1 (provedores/Betha.md): the message element itself in the SOAP body, one address per operation."""
    # The provider's single schema file (qualified, as the program writes); the split files of the same
    # folder leave the messages' children unqualified and name another consultation root.
    return abrasf1("Betha.md", "http://www.betha.com.br/e-nota-contribuinte-ws",
                   {"Recepcionar": ("", "RecepcionarLoteRpsService", None),
                    "ConsSit": ("", "ConsultarSituacaoLoteRpsService", None),
                    "ConsLote": ("", "ConsultarLoteRpsService", None),
                    "ConsNFSeRps": ("", "ConsultarNfsePorRpsService", None),
                    "ConsNFSe": ("", "ConsultarNfseService", None),
                    "Cancelar": ("", "CancelarNEV01Service", None)},
                   "%DadosMsg%", "%URL%#%s", "nfse_v01.xsd", "http://www.betha.com.br/e-nota-contribuinte-ws", "Id",
                   ["RPS", "Lote", "Cancelar"],
                   nota=["Não confirmados (uma fonte só): a ação SOAP (<endereço da operação>#<serviço>), a consulta",
                         "de situação e o seu endereço, e o SOAP 1.1 (a fonte marca soap12 mas manda o envelope 1.1).",
                         "A ação da consulta de situação nenhuma fonte dá: segue a forma das outras operações.",
                         "Esquema: o arquivo único do provedor (nfse_v01.xsd, elementos qualificados, como o programa",
                         "escreve); ele pede QtdParcela e Parcelas em CondicaoPagamento: uma nota sem parcelas vai",
                         "sem CondicaoPagamento."],
                   texto=False)


def recife():
    """Recife (provedores/Tiplan.md, v1): the Nota Carioca's shape on Recife's namespace; its own schema
    (the RPS carries ValorTotalRecebido) is not published here."""
    return abrasf1("Tiplan.md (Recife)", "http://nfse.recife.pe.gov.br/",
                   {"Recepcionar": "RecepcionarLoteRps", "Gerar": "GerarNfse", "ConsSit": "ConsultarSituacaoLoteRps",
                    "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfse",
                    "Cancelar": "CancelarNfse"},
                   '<%sRequest xmlns="%NameSpace%"><inputXML>%DadosMsg%</inputXML></%sRequest>',
                   "http://nfse.recife.pe.gov.br/%s", "Tipos_NFSe_v01.xsd",
                   "http://www.nfe.com.br/WSNacional/XSD/1/nfse_municipal_v01.xsd", "Id", ["RPS", "Lote", "Cancelar"],
                   nota=["Não confirmados (uma fonte só): GerarNfse, as assinaturas e o namespace das mensagens.",
                         "O esquema de Recife (Tipos_NFSe_v01.xsd, o nome que a fonte dá) não está publicado aqui: as",
                         "chaves dão o namespace das mensagens, que não são validadas antes do envio."],
                   validar=False)


def thema():
    """Thema (provedores/Thema.md): <ns1:op> with the message as text in ns1:xml, three services per city."""
    return abrasf1("Thema.md", "http://server.nfse.thema.inf.br",
                   {"Recepcionar": "recepcionarLoteRps", "ConsSit": "consultarSituacaoLoteRps",
                    "ConsLote": "consultarLoteRps", "ConsNFSeRps": "consultarNfsePorRps", "ConsNFSe": "consultarNfse",
                    "Cancelar": "cancelarNfse"},
                   '<ns1:%s xmlns:ns1="%NameSpace%"><ns1:xml>%DadosMsg%</ns1:xml></ns1:%s>', "urn:%s", "nfse.xsd",
                   "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "id", ["RPS", "Lote", "Cancelar"],
                   nota=["Não confirmados: a ação SOAP e o SOAP 1.1 (uma fonte só); as assinaturas as fontes não dão.",
                         "A mensagem vai como texto escapado (a fonte a põe em CDATA, o mesmo para um xs:string), sem",
                         "a declaração ISO-8859-1 que a fonte põe antes dela. O lote de até três RPS vai pela operação",
                         "recepcionarLoteRpsLimitado (o programa troca o nome), que é a recepção síncrona limitada."])


def simpliss1():
    """SimplISS v1 (provedores/SimplISS.md): the message as XML inside the operation, in the service's
    namespace, then the credentials in pParam."""
    return abrasf1("SimplISS.md", "http://www.sistema.com.br/Sistema.Ws.Nfse",
                   {"Recepcionar": "RecepcionarLoteRps", "Gerar": "GerarNfse", "ConsSit": "ConsultarSituacaoLoteRps",
                    "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfse",
                    "Cancelar": "CancelarNfse"},
                   '<%s xmlns="%NameSpace%">%DadosMsg%%SenhaMsg%</%s>',
                   "http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/%s", "nfse_3.xsd",
                   "http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd", "id", ["Lote"],
                   nota=["Não confirmados (uma fonte só): a assinatura do LoteRps pelo id; as outras assinaturas as",
                         "fontes não dão.",
                         "A mensagem vai no namespace do serviço (o parâmetro da operação) com o conteúdo no do",
                         "nfse_3.xsd: como documento, o esquema não a valida; o lote não é validado antes do envio.",
                         "Sem VersaoDados: o LoteRps do nfse_3.xsd não tem o atributo versao."],
                   texto=False, validar=False, versao=None,
                   senha='<pParam><P1 xmlns="http://www.sistema.com.br/Sistema.Ws.Nfse.Cn">%Usuario%</P1>'
                         '<P2 xmlns="http://www.sistema.com.br/Sistema.Ws.Nfse.Cn">%Senha%</P2></pParam>')


# The operations of an ABRASF 2 service by the names of the national WSDL.
OPERACOES_2 = {"Recepcionar": "RecepcionarLoteRps", "RecSincrono": "RecepcionarLoteRpsSincrono", "Gerar": "GerarNfse",
               "Cancelar": "CancelarNfse", "Substituir": "SubstituirNfse", "ConsLote": "ConsultarLoteRps",
               "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfseServicoPrestado"}


def dsfv2():
    """DSF's ABRASF 2.03 service (provedores/ISSDSF.md): the message as XML in the bare operation, no
    header, no SOAP action."""
    return abrasf1("ISSDSF.md (DSF ABRASF 2.03)", "http://nfse.abrasf.org.br", OPERACOES_2,
                   '<nfse:%s xmlns:nfse="%NameSpace%" xmlns="http://www.abrasf.org.br/nfse.xsd">%DadosMsg%</nfse:%s>',
                   "*", "nfse_v2-03.xsd", "http://www.abrasf.org.br/nfse.xsd", "Id", ["RPS", "Lote", "RpsGerar", "Cancelar"],
                   nota=["Não confirmados (uma fonte só): tudo o que está aqui; as assinaturas as fontes não dão.",
                         "O programa escreve a mensagem sem namespace; o corpo declara o das mensagens ABRASF como",
                         "padrão, que ela herda. Sem declaração própria, o esquema não a valida como documento: o",
                         "lote não é validado antes do envio."],
                   texto=False, validar=False, versao="2.03", versao_xml="2.00", grupos=GRUPOS_2)


def fiorilli():
    """Fiorilli (provedores/Fiorilli.md): <ws:op> with the message as XML and the credentials after it."""
    operacoes = {op: nome[0].lower() + nome[1:] for op, nome in OPERACOES_2.items()}
    operacoes["ConsNFSe"] = "consultarNfseServicoPrestado"
    return abrasf1("Fiorilli.md", "http://ws.issweb.fiorilli.com.br/", operacoes,
                   '<ws:%s xmlns:ws="%NameSpace%">%DadosMsg%%SenhaMsg%</ws:%s>', "*", "nfse_v2-01.xsd",
                   "http://www.abrasf.org.br/nfse.xsd", "Id", ["RPS", "Lote", "RpsGerar", "Cancelar"],
                   nota=["Não confirmados (uma fonte só): tudo o que está aqui."],
                   texto=False, versao="2.01", versao_xml="2.00", grupos=GRUPOS_2,
                   senha="<username>%Usuario%</username><password>%Senha%</password>")


def issnet1():
    """ISSNet v1 (provedores/ISSNet.md): <Op> with the message as text in xml."""
    esquemas = {"ServicoEnviar": "servico_enviar_lote_rps_envio.xsd",
                "ServicoConSit": "servico_consultar_situacao_lote_rps_envio.xsd",
                "ServicoConLot": "servico_consultar_lote_rps_envio.xsd",
                "ServicoConRps": "servico_consultar_nfse_rps_envio.xsd",
                "ServicoConNfse": "servico_consultar_nfse_envio.xsd",
                "ServicoCancelar": "servico_cancelar_nfse_envio.xsd"}
    saida = abrasf1("ISSNet.md (v1)", "http://www.issnetonline.com.br/webservice/nfd",
                    {"Recepcionar": "RecepcionarLoteRps", "ConsSit": "ConsultarSituacaoLoteRPS",
                     "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNFSePorRPS", "ConsNFSe": "ConsultarNfse",
                     "Cancelar": "CancelarNfse"},
                    '<%s xmlns="%NameSpace%"><xml>%DadosMsg%</xml></%s>',
                    "http://www.issnetonline.com.br/webservice/nfd/%s", esquemas,
                    "http://www.issnetonline.com.br/webserviceabrasf/vsd/", "id", ["Lote"],
                    nota=["Não confirmados: a consulta de situação (uma fonte só) e a assinatura do lote (uma fonte",
                          "só); as outras assinaturas as fontes não dão.",
                          "O tipos_complexos.xsd publicado traz um padrão (tsCompetencia) que não é da sintaxe XSD e",
                          "que a libxml2 não lê: o lote não é validado antes do envio."],
                    validar=False)
    i = saida.index("[Schemas]")
    saida[i + 1:i + 1] = ["DefTipos=tipos_complexos.xsd"]
    i = saida.index("[Geral]")
    saida[i + 1:i + 1] = ["Prefixo4=tc:"]
    return saida


def natal():
    """Natal (provedores/outros.md): <Op>Request with header and message as text; the service's namespace is
    the environment's host, and its SOAP action is made of it."""
    return abrasf1("outros.md (Natal)", "https://wsnfsev1.natal.rn.gov.br:8444",
                   {"Recepcionar": "RecepcionarLoteRps", "ConsSit": "ConsultarSituacaoLoteRps",
                    "ConsLote": "ConsultarLoteRps", "ConsNFSeRps": "ConsultarNfsePorRps", "ConsNFSe": "ConsultarNfse",
                    "Cancelar": "CancelarNfse"},
                   '<wsn:%sRequest xmlns:wsn="%NameSpace%"><nfseCabecMsg>%CabMsg%</nfseCabecMsg>'
                   '<nfseDadosMsg>%DadosMsg%</nfseDadosMsg></wsn:%sRequest>',
                   "%NameSpace%/axis2/services/%s", "nfse.xsd", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", "Id",
                   ["RPS", "Lote", "Cancelar"],
                   '<cabecalho versao="1" xmlns="http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"><versaoDados>1'
                   '</versaoDados></cabecalho>',
                   nota=["Não confirmados (uma fonte só): o namespace de cada ambiente (o cliente usa o de homologação),",
                         "o texto do cabeçalho; as assinaturas as fontes não dão."],
                   homologacao="https://wsnfsev1homologacao.natal.rn.gov.br:8443")


def bethav2():
    """Betha 2.02 (provedores/Betha.md): <e:Op> with header and message as text, on the central server."""
    return abrasf1("Betha.md (2.02)", "http://www.betha.com.br/e-nota-contribuinte-ws", OPERACOES_2,
                   '<e:%s xmlns:e="%NameSpace%"><nfseCabecMsg>%CabMsg%</nfseCabecMsg>'
                   '<nfseDadosMsg>%DadosMsg%</nfseDadosMsg></e:%s>',
                   "%s", "nfse_v202.xsd", "http://www.betha.com.br/e-nota-contribuinte-ws", "Id",
                   ["RPS", "Lote", "RpsGerar", "Cancelar"],
                   '<cabecalho xmlns="http://www.betha.com.br/e-nota-contribuinte-ws" versao="2.02"><versaoDados>2.02'
                   '</versaoDados></cabecalho>',
                   nota=["Não confirmada: a ação SOAP (uma fonte dá o nome da operação, outra <endereço>#<Op>Envio;",
                         "ao que parece o servidor não a confere)."],
                   versao="2.02", versao_xml="2.00", grupos=GRUPOS_2)


def ipm():
    """IPM v1 (provedores/IPM.md): the file uploaded by an HTTP form to one address for every operation."""
    return ["", "; Transporte, endereço e campos do formulário: shared/data/nfse/provedores/IPM.md (versão 1, envio",
            "; do arquivo por formulário HTTP: login, senha, cidade = código TOM do município, f1 = o arquivo; o",
            "; programa monta o formulário). Não confirmados (uma fonte só): tudo o que está aqui.",
            "; Homologação: não há servidor de teste; o mesmo endereço, com a marca de teste no arquivo.",
            "; Esquema: nenhum publicado; assinatura: opcional por município na fonte, não feita.",
            "; A versão 2.04 (SOAP em <cidade>.atende.net, Biguaçu) não entra: o elemento do corpo não é público.",
            "; UseCertificado: as fontes não dizem; o certificado é oferecido ao servidor.",
            "[Geral]", "VersaoSoap=", "UseCertificado=1", "", "[NameSpace]",
            "", "[XML]", "Layout=IPM", "VersaoXML=1.00",
            "", "[Schemas]", "Validar=0"]


# Providers with a file of their own although no municipality of the data names them (their municipalities
# are not in any list read here).
SEM_MUNICIPIOS = ["IPM", "Bethav2"]


# The families whose addresses are the same for every municipality (rows "*" of enderecos.csv): the
# family text and version of those rows.
CENTRAIS = {"Betha": ("Betha", "1.00"), "Bethav2": ("Betha", "2.02"), "IPM": ("IPM", "1.x", True)}


def enderecos_centrais(dados, familia, versao, teste_na_producao=False):
    """The [URL_H] and [URL_P] sections of a family's central server, by operation; `teste_na_producao`:
    the family has no test server, its tests go to the production address marked in the message."""
    with open(os.path.join(dados, "provedores", "enderecos.csv"), newline="", encoding="utf-8") as f:
        linhas = [l for l in csv.DictReader(f, delimiter=";")
                  if l["codigo_ibge"] == "*" and l["familia"] == familia and l["versao"] == versao]
    saida = []
    for secao, coluna in (("URL_H", "url_homologacao"), ("URL_P", "url_producao")):
        saida += ["", "[%s]" % secao]
        for l in linhas:
            chaves = [c for c in l["operacao_ou_todas"].split("/") if c != "todas"] or ["RecepcaoLoteRPS"]
            # The reception's address first: the others default to it.
            endereco = l[coluna] or (l["url_producao"] if teste_na_producao else "")
            saida += ["%s=%s" % (c, endereco) for c in sorted(chaves, key=lambda c: c != "RecepcaoLoteRPS") if endereco]
    return saida


# Recife speaks Tiplan v1 too, but its own schema (the RPS carries ValorTotalRecebido) is not published
# here: its file keeps the addresses only.
FAMILIAS = {"Ginfes": ginfes, "RJ": rj, "BHISS": bhiss, "Tiplan": tiplan1("http://www.nfe.com.br/"), "Publica": publica,
            "Salvador": salvador, "ISSCuritiba": curitiba, "Betha": betha1,
            "Natal": natal, "Recife": recife, "Thema": thema,
            "SimplISS": simpliss1, "DSFv2": dsfv2, "Fiorilli": fiorilli,
            "ISSNet": issnet1, "IPM": ipm, "Bethav2": bethav2}


def sem_secoes(saida, secoes):
    """The lines of `saida` without the sections named (the family's own take their place)."""
    r, fora = [], False
    for linha in saida:
        if linha.startswith("["):
            fora = linha.strip("[]") in secoes
        if not fora:
            r.append(linha)
    return r


def ler(pasta):
    with open(os.path.join(pasta, "municipios-provedores.csv"), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter=";"))


def nome_do_provedor(linha):
    nome = linha["familia"]
    if linha["codigo_ibge"] == FORTALEZA and nome == "Ginfes":
        return "ISSFortaleza"
    return nome if nome in PROVEDORES else None


def comum(valores):
    """The one value the sources give for all of the provider's municipalities, or None."""
    distintos = {v for v in valores if v}
    return distintos.pop() if len(distintos) == 1 else None


# Providers whose file holds the envelopes of one version, and the other version some of their
# municipalities are on (the program has no provider for it): those municipalities get no address, so
# nothing is sent to them in the wrong envelope.
OUTRA_VERSAO = {"ISSNet": "2.04"}


def arquivo_provedor(nome, linhas, wsdl, esquemas, dados):
    saida = list(AVISO)
    saida.append("; Municípios: " + (", ".join("%s (%s)" % (l["municipio"], l["codigo_ibge"]) for l in linhas) or
                                      "nenhum dos dados (a lista pública das cidades desta família não foi lida aqui)."))
    saida.append("; As fontes não dão envelopes, ações SOAP, prefixos, esquemas nem regras de assinatura deste")
    saida.append("; provedor: essas chaves ficam vazias até serem conferidas com o manual do provedor.")
    soap = comum([l["soap"].split("/")[0] for l in linhas])
    saida += ["", "[Geral]", "VersaoSoap=" + (soap or "")]
    base = "Ginfes" if nome == "ISSFortaleza" else nome
    versoes = [l["versao"] for l in linhas]
    saida += ["", "[XML]"]
    if base in NAO_ABRASF:
        saida.append("Layout=" + base)
    else:
        saida.append("Layout=ABRASF")
        saida.append("VersaoXML=" + ("1.00" if base in ABRASF_V1 else "2.00"))
    if comum(versoes):
        saida.append("VersaoDados=" + comum(versoes))
    abrasf2 = base not in NAO_ABRASF and base not in ABRASF_V1 and {
        l["namespace"].rstrip("/") for l in linhas if l["namespace"]} == {wsdl[0]}
    if abrasf2:
        # The WSDL's message parts are strings: header and body travel as escaped text.
        saida += ["Cabecalho=1", "Dados=1"]
        pasta = pasta_de_esquemas(nome, linhas, esquemas)
        namespace = esquema_de_mensagens(esquemas, pasta)[1] if pasta else None
        if namespace:
            saida.append("NameSpace=" + namespace)
    secoes = (("URL_H", "url_homologacao"), ("URL_P", "url_producao"))
    if not abrasf2:
        secoes = (("NameSpace", "namespace"),) + secoes
    for secao, coluna in secoes:
        chave = "Producao" if secao == "NameSpace" else "RecepcaoLoteRPS"
        saida += ["", "[%s]" % secao]
        if secao == "NameSpace":
            saida.append("; Homologacao: as fontes não dão o namespace de homologação.")
        partilhado = comum([l[coluna] for l in linhas])
        # A municipality with its own address for some operations takes every key of its own.
        por_operacao = secao != "NameSpace" and any(l.get("operacoes") for l in linhas)
        if partilhado and not por_operacao:
            saida.append("%s=%s" % (chave, partilhado))
            continue
        for l in linhas:
            if OUTRA_VERSAO.get(nome) == l["versao"]:
                saida.append("; %s (%s): na versão %s deste provedor, cujo envelope é outro: sem endereço aqui."
                             % (l["municipio"], l["codigo_ibge"], l["versao"]))
                continue
            if l[coluna] or (por_operacao and partilhado):
                saida.append("%s_%s=%s" % (chave, l["codigo_ibge"], l[coluna] or partilhado))
            else:
                saida.append("; %s (%s): a fonte não dá este valor." % (l["municipio"], l["codigo_ibge"]))
                continue
            if secao != "NameSpace":
                indice = 0 if secao == "URL_H" else 1
                saida += ["%s_%s=%s" % (operacao, l["codigo_ibge"], urls[indice])
                          for operacao, urls in sorted(l.get("operacoes", {}).items()) if urls[indice]]
    if nome in FAMILIAS:
        proprias = FAMILIAS[nome]()
        if nome in CENTRAIS:
            proprias = enderecos_centrais(dados, *CENTRAIS[nome]) + proprias
        secoes = {l.strip("[]") for l in proprias if l.startswith("[")}
        saida = sem_secoes(saida, secoes)
        saida[5:7] = ["; Os envelopes e as regras deste provedor vêm dos fatos públicos da sua família (abaixo)."]
        while saida and saida[-1] == "":
            saida.pop()
        saida += proprias
    if abrasf2:
        saida[5:7] = ["; Ações SOAP, envelopes e esquemas seguem o WSDL nacional ABRASF 2; as fontes não dão prefixos,",
                      "; grupos de retorno nem regras de assinatura deste provedor: essas chaves ficam vazias."]
        saida += secoes_abrasf2(wsdl, esquemas, pasta_de_esquemas(nome, linhas, esquemas), nome)
        if nome in ABRASF2_PROPRIOS:
            # Their RPS and batches are signed by the schema's Id.
            saida[saida.index("[Geral]") + 2:saida.index("[Geral]") + 2] = [
                "Identificador=Id", "; UseCertificado: as fontes não dizem; o certificado é oferecido ao servidor.",
                "UseCertificado=1"]
    return "\r\n".join(saida) + "\r\n"


def pasta_de_esquemas(nome, linhas, esquemas):
    pasta = PASTAS.get(nome, nome)
    if not os.path.isdir(os.path.join(esquemas, pasta)):
        return None
    disponiveis = sorted(os.listdir(os.path.join(esquemas, pasta)))
    if any(n.endswith(".xsd") for n in disponiveis):
        return pasta
    versao = comum([l["versao"] for l in linhas])
    if versao in disponiveis:
        return pasta + "/" + versao
    return pasta + "/" + disponiveis[-1] if pasta != "ABRASF" else None


# The families of provedores/enderecos.csv by the provider name the program knows, with the layout
# version the program writes for it; rows of other versions (ISSNet and Betha on ABRASF 2, for one) are
# left to the municipality table of the CSV.
FAMILIAS_ENDERECOS = {"GINFES": ("Ginfes", "3"), "Thema": ("Thema", "1.00"), "SigIss": ("SigIss", ""),
                      "ISSNet": ("ISSNet", "1.00"), "WebISSv2": ("WebISSv2", "2.02"), "Publica": ("Publica", "1.00"),
                      "SimplISS": ("SimplISS", "1.00"), "EL": ("EL", "1.00"), "IssDSF": ("IssDSF", "1.00"),
                      "WebISS": ("WebISS", "1.00"), "Betha": ("Betha", "1.00"), "Salvador": ("Salvador", "1.00"),
                      "Abaco": ("Abaco", "2.01"), "ELv2": ("ELv2", "2.04"), "Tiplanv2": ("Tiplanv2", "2.03"),
                      "BHISS": ("BHISS", "1.00"), "Tiplan": ("Tiplan", "1.00"), "RJ": ("RJ", "1.00"),
                      "Fiorilli": ("Fiorilli", "2.01")}


def enderecos_das_familias(dados, conhecidos):
    """The municipalities of provedores/enderecos.csv the CSV does not list, as rows of the CSV's form:
    their batch address (the row for every operation, else the batch's) and the family's provider."""
    arquivo = os.path.join(dados, "provedores", "enderecos.csv")
    if not os.path.exists(arquivo):
        return []
    with open(arquivo, newline="", encoding="utf-8") as f:
        linhas = list(csv.DictReader(f, delimiter=";"))
    novos = OrderedDict()
    for l in linhas:
        familia = FAMILIAS_ENDERECOS.get(l["familia"])
        codigo = l["codigo_ibge"]
        if not familia or codigo == "*" or codigo in conhecidos or l["versao"] != familia[1]:
            continue
        if l["operacao_ou_todas"] != "todas" and "RecepcaoLoteRPS" not in l["operacao_ou_todas"].split("/"):
            continue
        novos.setdefault(codigo, {"codigo_ibge": codigo, "municipio": l["municipio"], "uf": l["uf"],
                                  "familia": familia[0], "versao": "", "url_homologacao": l["url_homologacao"],
                                  "url_producao": l["url_producao"], "namespace": "", "soap": "",
                                  "fonte": l["fonte"]})
    return list(novos.values())


def operacoes_por_municipio(dados):
    """The addresses enderecos.csv gives a municipality for single operations (other than the batch's):
    {code: {(provider, URL key): (homologation, production)}}."""
    arquivo = os.path.join(dados, "provedores", "enderecos.csv")
    mapa = {}
    if not os.path.exists(arquivo):
        return mapa
    with open(arquivo, newline="", encoding="utf-8") as f:
        for l in csv.DictReader(f, delimiter=";"):
            familia = FAMILIAS_ENDERECOS.get(l["familia"])
            if not familia or l["codigo_ibge"] == "*" or l["operacao_ou_todas"] == "todas" or l["versao"] != familia[1]:
                continue
            for chave in l["operacao_ou_todas"].split("/"):
                if chave != "RecepcaoLoteRPS":
                    mapa.setdefault(l["codigo_ibge"], {})[(familia[0], chave)] = (l["url_homologacao"], l["url_producao"])
    return mapa


def main(dados, esquemas):
    destino = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    arqini = os.path.join(destino, "ArqINI")
    os.makedirs(arqini, exist_ok=True)
    cidades = list(AVISO)
    por_provedor = OrderedDict()
    wsdl = ler_wsdl(esquemas)
    do_csv = [mudado(l, dados) for l in ler(dados)]
    operacoes = operacoes_por_municipio(dados)
    for linha in do_csv + enderecos_das_familias(dados, {l["codigo_ibge"] for l in do_csv}):
        nome = nome_do_provedor(linha)
        linha["operacoes"] = {chave: urls for (provedor, chave), urls in operacoes.get(linha["codigo_ibge"], {}).items()
                              if provedor == nome}
        cidades.append("")
        if not nome:
            cidades.append("; %s (%s): a fonte nomeia o provedor %s, que o programa não conhece."
                           % (linha["municipio"], linha["codigo_ibge"], linha["familia"]))
            continue
        cidades += ["[%s]" % linha["codigo_ibge"], "Provedor=" + nome, "Nome=" + linha["municipio"],
                    "UF=" + linha["uf"]]
        if linha["versao"]:
            cidades.append("VersaoDados=" + linha["versao"])
        por_provedor.setdefault(nome, []).append(linha)
    # Cidades.ini in Windows-1252 with CR LF, as the files of this kind always were.
    with open(os.path.join(arqini, "Cidades.ini"), "w", encoding="cp1252", newline="") as f:
        f.write("\r\n".join(cidades) + "\r\n")
    # The addresses the closed component's own path sends to, by municipality.
    enderecos = ["; Gerado por nfse/data/generate/gerar_arqini.py a partir de municipios-provedores.csv. Endereço",
                 "; de recepção de lote de cada município (retrato de fontes públicas: confirme-o com o município);",
                 "; scripts/install-nfse-data o instala quando a pasta de dados ainda não tem o seu."]
    for linha in do_csv + enderecos_das_familias(dados, {l["codigo_ibge"] for l in do_csv}):
        if linha["url_producao"] or linha["url_homologacao"]:
            enderecos += ["", "[%s]" % linha["codigo_ibge"]]
            enderecos += ["%s=%s" % (chave, linha[coluna]) for chave, coluna in
                          (("Producao", "url_producao"), ("Homologacao", "url_homologacao")) if linha[coluna]]
    with open(os.path.join(destino, "NFSeMunicipios.ini"), "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(enderecos) + "\r\n")
    manifesto = ["# Pasta de esquemas (em ../shared/schemas/nfse) instalada para cada provedor; gerado por",
                 "# nfse/data/generate/gerar_arqini.py. Provedor sem linha: nenhuma pasta publicada corresponde."]
    for nome, linhas in por_provedor.items():
        with open(os.path.join(arqini, nome + ".ini"), "w", encoding="cp1252", newline="") as f:
            f.write(arquivo_provedor(nome, linhas, wsdl, esquemas, dados))
        pasta = pasta_de_esquemas(nome, linhas, esquemas)
        if pasta:
            manifesto.append("%s=%s" % (nome, pasta))
    for nome in SEM_MUNICIPIOS:
        if nome not in por_provedor:
            with open(os.path.join(arqini, nome + ".ini"), "w", encoding="cp1252", newline="") as f:
                f.write(arquivo_provedor(nome, [], wsdl, esquemas, dados))
            pasta = pasta_de_esquemas(nome, [], esquemas)
            if pasta:
                manifesto.append("%s=%s" % (nome, pasta))
    with open(os.path.join(destino, "schemas-provedores.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(manifesto) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "../shared/data/nfse",
         sys.argv[2] if len(sys.argv) > 2 else "../shared/schemas/nfse")
