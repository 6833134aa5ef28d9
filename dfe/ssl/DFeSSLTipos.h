#pragma once

// Back-end selectors of the signing and transport facade. The ordinals are what settings store:
// never reorder. Every value maps onto the one implementation of its role on this platform
// (OpenSSL certificates, libxml2/xmlsec signatures, libcurl transport).

#include <QtGlobal>

enum class TSSLLib : quint8 { libNone, libOpenSSL, libCapicom, libCapicomIndy, libWinCrypt, libCustom };
enum class TSSLCryptLib : quint8 { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class TSSLHttpLib : quint8 { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib : quint8 { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class TSSLType : quint8 { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum class TSSLDgst : quint8 { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum class TSSLHashOutput : quint8 { outHexa, outBase64, outBinary };
enum class TSSLStoreLocation : quint8 { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum class TSSLTipoCertificado : quint8 { tpcDesconhecido, tpcA1, tpcA3 };
