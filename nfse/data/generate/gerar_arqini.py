#!/usr/bin/env python3
"""Builds the municipality and provider files shipped beside the program (ArqINI/).

Reads municipios-provedores.csv (which provider and version each municipality uses, with the
addresses a public source held), provedores/enderecos.csv (the other municipalities of each family,
and the central servers of some) and the families' envelopes that familias_nfse.py restates from
provedores/<familia>.md, and writes ../ArqINI/Cidades.ini, one <Provedor>.ini per provider that file
names (and the providers of SEM_MUNICIPIOS), ../schemas-provedores.txt (the schema folder installed
for each provider) and ../NFSeMunicipios.ini (each municipality's batch address, for the closed
component's own path).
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

from familias_nfse import CENTRAIS, FAMILIAS, SEM_MUNICIPIOS, enderecos_centrais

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
# (by its family text) that say where they are now.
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
