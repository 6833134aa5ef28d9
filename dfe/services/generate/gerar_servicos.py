#!/usr/bin/env python3
"""Builds the built-in service-address tables (FxNFeServicos, FxNFSeServicos) as C++ source.

Reads the published NF-e/NFC-e addresses (nfe-webservices.csv), the authority that serves each
state (nfe-authorizers.csv) and the NFC-e consultation addresses (nfce-consultation-urls.csv) and
writes ../FxServicosEmbutidos.cpp. Run it again when the data files change:

    python3 dfe/services/generate/gerar_servicos.py ../shared/data
"""
import csv
import os
import sys

UFS = ["AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI",
       "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"]
MODELOS = {"55": "NFe", "65": "NFCe"}
AUTORIDADES = {"SVCAN": "SVC-AN", "SVCRS": "SVC-RS"}
# Our service names where the data file spells them otherwise.
SERVICOS = {"NfeConsultaQR": "URL-QRCode", "CscNFCe": "AdministrarCSCNFCe", "RecepcaoEPEC": "EventoEPEC"}
AMBIENTES = {"producao": "P", "homologacao": "H"}
NFSE_OPERACOES = ["RecepcionarLoteRps", "RecepcionarLoteRpsSincrono", "GerarNfse", "ConsultarSituacaoLoteRps",
                  "ConsultarLoteRps", "ConsultarNfsePorRps", "ConsultarNfse", "CancelarNfse", "SubstituirNfse"]


def versao(texto):
    numero = float(texto)
    if numero >= 100:  # the QR-code rows give 200 / 300 for versions 2.00 / 3.00
        numero /= 100
    return "%.2f" % numero


def ler(pasta, nome):
    with open(os.path.join(pasta, nome), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def tabela_nfe(pasta):
    enderecos = {}
    wsdl = {}
    for linha in ler(pasta, "nfe-webservices.csv"):
        if not linha["url"].strip():
            continue
        modelo = MODELOS[linha["model"]]
        autoridade = AUTORIDADES.get(linha["authority"], linha["authority"])
        secao = "%s_%s_%s" % (modelo, autoridade, AMBIENTES[linha["environment"]])
        servico = SERVICOS.get(linha["service"], linha["service"])
        chaves = enderecos.setdefault(secao, {})
        chaves["%s_%s" % (servico, versao(linha["version"]))] = linha["url"].strip()
        if servico == "URL-QRCode":
            chaves[servico] = linha["url"].strip()  # the newest version also answers unversioned
        else:
            wsdl.setdefault(modelo, {}).setdefault("%s_%s" % (servico, versao(linha["version"])),
                                                   (linha["operation"], linha["method"]))
    for linha in ler(pasta, "nfce-consultation-urls.csv"):
        secao = "NFCe_%s_%s" % (linha["uf"], "P" if linha["environment"] == "1" else "H")
        enderecos.setdefault(secao, {})["URL-ConsultaNFCe"] = linha["url"].strip()
    autoridade_de = {(l["model"], l["uf"]): l["authority"] for l in ler(pasta, "nfe-authorizers.csv")}

    linhas = ["; Endereços dos serviços da NF-e e da NFC-e por autorizador e ambiente (P produção, H homologação).",
              "; Um arquivo FxNFeServicos.ini na pasta do programa substitui esta tabela inteira.", ""]
    secoes = []
    for codigo, modelo in MODELOS.items():
        for uf in UFS:
            for amb in ("P", "H"):
                secoes.append(("%s_%s_%s" % (modelo, uf, amb), autoridade_de.get((codigo, uf), "SVRS")))
        for autoridade in ("SVAN", "SVRS", "SVC-AN", "SVC-RS", "AN"):
            for amb in ("P", "H"):
                secao = "%s_%s_%s" % (modelo, autoridade, amb)
                if secao in enderecos:
                    secoes.append((secao, None))
    for secao, autoridade in secoes:
        modelo, uf, amb = secao.split("_")
        chaves = dict(enderecos.get(secao, {}))
        linhas.append("[%s]" % secao)
        if autoridade is not None and autoridade != uf:
            linhas.append("Usar=%s_%s_%s" % (modelo, autoridade, amb))
            chaves = {k: v for k, v in chaves.items() if k.startswith("URL-")}
        if any(not k.startswith("URL-") for k in chaves):
            linhas.append("WSDL=WSDL_%s" % modelo)
            linhas.append("SoapAction=SoapAction_%s" % modelo)
        for chave in sorted(chaves):
            linhas.append("%s=%s" % (chave, chaves[chave]))
        linhas.append("")
    for modelo in MODELOS.values():
        linhas.append("[WSDL_%s]" % modelo)
        for chave, (operacao, _) in sorted(wsdl.get(modelo, {}).items()):
            linhas.append("%s=%s" % (chave, operacao))
        linhas.append("")
        linhas.append("[SoapAction_%s]" % modelo)
        for chave, (operacao, metodo) in sorted(wsdl.get(modelo, {}).items()):
            linhas.append("%s=%s/%s" % (chave, operacao, metodo))
        linhas.append("")
    return "\n".join(linhas)


def tabela_nfse():
    linhas = ["; A NFS-e toma seus endereços dos arquivos dos municípios; aqui ficam só as delegações.", ""]
    for amb in ("P", "H"):
        linhas.append("[NFSe_SVAN_%s]" % amb)
        for operacao in NFSE_OPERACOES:
            linhas.append("%s_1.00=" % operacao)
        linhas.append("")
    for uf in UFS:
        for amb in ("P", "H"):
            linhas += ["[NFSe_%s_%s]" % (uf, amb), "Usar=NFSe_SVAN_%s" % amb, ""]
    return "\n".join(linhas)


def literal(texto):
    # Raw string pieces short enough for every compiler.
    partes = []
    bloco = []
    tamanho = 0
    for linha in texto.split("\n"):
        bloco.append(linha)
        tamanho += len(linha) + 1
        if tamanho > 12000:
            partes.append("\n".join(bloco) + "\n")
            bloco, tamanho = [], 0
    partes.append("\n".join(bloco) + "\n")
    return "\n".join('    R"FX(%s)FX"' % p for p in partes)


def main():
    pasta = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../../../shared/data")
    destino = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "FxServicosEmbutidos.cpp")
    codigo = """// Generated by dfe/services/generate/gerar_servicos.py from the published address lists; do not edit.
#include "dfe/services/FxServicosEmbutidos.h"

namespace {

const char kNFe[] =
%s;

const char kNFSe[] =
%s;

}  // namespace

QByteArray TextoTabelaEmbutida(const QString& nome)
{
    if (nome.compare(QStringLiteral("FxNFeServicos"), Qt::CaseInsensitive) == 0)
        return QByteArray(kNFe);
    if (nome.compare(QStringLiteral("FxNFSeServicos"), Qt::CaseInsensitive) == 0)
        return QByteArray(kNFSe);
    return {};
}
""" % (literal(tabela_nfe(pasta)), literal(tabela_nfse()))
    with open(destino, "w", encoding="utf-8") as f:
        f.write(codigo)


if __name__ == "__main__":
    main()
