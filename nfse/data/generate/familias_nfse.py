"""The provider families whose files are written from their public facts (../shared/data/nfse/provedores/):
each family's sections, restated from its <familia>.md, for gerar_arqini.py. Every value names its source in
the file's comment, and so does every fact the data marks unconfirmed."""
import csv
import os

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


# SigISS's operations the program writes: project operation -> the service's operation.
OPERACOES_SIGISS = [("RecSincrono", "GerarNota"), ("Gerar", "GerarNota"), ("Cancelar", "CancelarNota"),
                    ("ConsNFSe", "ConsultarNotaPrestador")]


def sigiss():
    """SigISS (provedores/SigISS.md): an RPC/encoded SOAP 1.1 call in ISO-8859-1, the credentials in the
    message, no signature and no certificate."""
    londrina = "http://iss.londrina.pr.gov.br/ws/v1_03"
    saida = ["", "; Envelopes, ações e namespaces: shared/data/nfse/provedores/SigISS.md (SOAP 1.1 RPC/encoded em",
             "; ISO-8859-1: <urn:Op> no namespace do serviço com soapenv:encodingStyle, cada parâmetro com o seu",
             "; xsi:type; ccm, cnpj e senha na mensagem; sem assinatura e sem certificado).",
             "; Não confirmados pelas fontes (usados assim): a ação SOAP (fontes diferem: urn:sigiss_ws#<Op>,",
             "; <endereço>#<Op>; aqui <namespace>#<Op>, que é a de Londrina também); o corpo e os nomes dos",
             "; parâmetros (uma fonte só); o tipo de cada parâmetro, tc + o seu nome (a fonte dá tcDescricaoRps e",
             "; tcDadosPrestador; DescricaoCancelaNota -> tcDescricaoCancelaNota e nota -> xsd:string seguem a",
             "; regra); o namespace de homologação (o de produção); o de Londrina (o seu servidor próprio, v1_03).",
             "; ConsultarNotaValida e as consultas por RPS e de lote não entram: o programa não as escreve.",
             "; Esquema: só os tipos de Londrina (tcDescricaoRps.xsd), sem elemento de mensagem: nada a validar.",
             "[Geral]", "VersaoSoap=1.1", "Identificador=", "UseCertificado=0",
             "", "[XML]", "Layout=SigIss", "VersaoXML=1.00",
             "", "[NameSpace]", "Producao=urn:sigiss_ws", "Homologacao=urn:sigiss_ws",
             "Producao_4113700=" + londrina, "Homologacao_4113700=" + londrina,
             "", "[Schemas]", "Validar=0",
             "", "[SoapAction]"] + ["%s=%%NameSpace%%#%s" % (chave, op) for chave, op in OPERACOES_SIGISS]
    for chave, _ in OPERACOES_SIGISS:
        saida += ["", "[%s]" % chave,
                  'Texto1=<?xml version="1.0" encoding="ISO-8859-1"?><soapenv:Envelope '
                  'xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>',
                  "Texto2=%ChamadaRPC%", FIM_1_1]
    return saida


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


# The families whose files are written from their facts. Still addresses only, for what the facts lack:
# WebISS v1 and EL v1 (request elements defined on the live servers only) and EgoverneISS/Osasco (no
# public schema or sample of its request, three bodies not public).
# São Paulo's operations: project operation -> (the service's operation, its SOAP action, the message's
# root and schema, the signing switch).
OPERACOES_SP = [("Recepcionar", "EnvioLoteRPS", "envioLoteRPS", "PedidoEnvioLoteRPS", "ServicoEnviar", "Lote"),
                ("Teste", "TesteEnvioLoteRPS", "testeenvio", "PedidoEnvioLoteRPS", "ServicoTeste", None),
                ("RecSincrono", "EnvioLoteRPS", "envioLoteRPS", "PedidoEnvioLoteRPS", "ServicoEnviarSincrono", None),
                ("Gerar", "EnvioRPS", "envioRPS", "PedidoEnvioRPS", "ServicoGerar", "LoteGerar"),
                ("ConsSit", "ConsultaInformacoesLote", "consultaInformacoesLote", "PedidoInformacoesLote",
                 "ServicoConSit", "ConsSit"),
                ("ConsLote", "ConsultaLote", "consultaLote", "PedidoConsultaLote", "ServicoConLot", "ConsLote"),
                ("ConsNFSeRps", "ConsultaNFe", "consultaNFe", "PedidoConsultaNFe", "ServicoConRps", "ConsNFSeRps"),
                ("ConsNFSe", "ConsultaNFe", "consultaNFe", "PedidoConsultaNFe", "ServicoConNfse", "ConsNFSe"),
                ("Cancelar", "CancelamentoNFe", "cancelamentoNFe", "PedidoCancelamentoNFe", "ServicoCancelar", "Cancelar")]


def sp():
    """Nota Fiscal Paulistana (provedores/SP.md): <Op>Request with VersaoSchema and the message as text in
    MensagemXML; every message signed whole (the RPS carry their own signature text)."""
    ns = "http://www.prefeitura.sp.gov.br/nfe"
    saida = ["", "; Envelopes, ações, esquemas e assinatura: shared/data/nfse/provedores/SP.md (SOAP 1.1, corpo",
             "; <Op>Request com VersaoSchema 1 e a mensagem como texto escapado em MensagemXML; toda mensagem",
             "; assinada por inteiro, referência vazia; cada RPS com a sua Assinatura).",
             "; Não confirmada pelas fontes (usada assim): a ação SOAP (uma fonte só).",
             "; Sem servidor de homologação: o teste é TesteEnvioLoteRPS no endereço de produção; o envio",
             "; síncrono é o EnvioLoteRPS, que responde com as chaves das NFS-e.",
             "; UseCertificado: as fontes não dizem; o certificado é oferecido ao servidor.",
             "[Geral]", "VersaoSoap=1.1", "Identificador=", "UseCertificado=1",
             "", "[XML]", "Layout=SP", "VersaoXML=1.00", "VersaoDados=1", "NameSpace=" + ns, "Dados=1",
             "", "[NameSpace]", "Producao=" + ns, "Homologacao=" + ns,
             "", "[Assinar]", "Lote=1"] + ["%s=1" % a for _, _, _, _, _, a in OPERACOES_SP if a and a != "Lote"]
    saida += ["", "[Schemas]", "DefTipos="] + ["%s=%s_v01.xsd" % (chave, raiz) for _, _, _, raiz, chave, _ in OPERACOES_SP]
    saida += ["", "[SoapAction]"] + ["%s=%s/ws/%s" % (op, ns, acao) for op, _, acao, _, _, _ in OPERACOES_SP]
    for op, nome, _, raiz, _, _ in OPERACOES_SP:
        saida += ["", "[%s]" % op, "TagGrupo=" + raiz, "TagElemento=", "DocElemento=" + raiz, "InfElemento=",
                  'Texto1=<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>',
                  "Texto2=<%sRequest xmlns=\"%%NameSpace%%\"><VersaoSchema>1</VersaoSchema><MensagemXML>%%DadosMsg%%"
                  "</MensagemXML></%sRequest>" % (nome, nome), "Texto3=</soap:Body></soap:Envelope>"]
    return saida


FAMILIAS = {"Ginfes": ginfes, "RJ": rj, "BHISS": bhiss, "Tiplan": tiplan1("http://www.nfe.com.br/"), "Publica": publica,
            "Salvador": salvador, "ISSCuritiba": curitiba, "Betha": betha1,
            "Natal": natal, "Recife": recife, "Thema": thema,
            "SimplISS": simpliss1, "DSFv2": dsfv2, "Fiorilli": fiorilli,
            "ISSNet": issnet1, "IPM": ipm, "Bethav2": bethav2, "SP": sp, "SigIss": sigiss}
