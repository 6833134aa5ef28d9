# Build speed on a small machine from a cold cache: the Qt (and test) headers are compiled once per
# kind of target and reused, and the large libraries are built in batches of sources (unity build).

# Libraries built in unity batches. Opt-in: a source that clashes with another of its folder (two
# file-local helpers of the same name) breaks only the targets listed here; take a target out of the
# list, or name the helpers apart, when that happens.
set(QUELVAR_UNITY_TARGETS
    nfe_component dfe_validators dfe_util platform_core platform_crypto platform_db platform_ui
    domain_schema domain_dao domain_model domain_neg domain_registrations boleto_banks
    boleto_engine sale_items sale_dialogs sale_header sale_taxes
    sale_totals emission_saving emission_sending
    app_login app_data platform_helpers app_registrations app_shell)
# Sources of those targets compiled on their own: the first defines a macro before its includes; the
# others are compiled into fuzz targets as well, which then must not pull a batch holding a second copy.
set(QUELVAR_UNITY_SKIP platform/crypto/Pkcs11Token.cpp
    dfe/util/FxXmlTexto.cpp platform/db/ConnectionString.cpp platform/db/NamedParameters.cpp
    platform/core/ArquivoIni.cpp platform/core/Caminhos.cpp platform/core/Currency.cpp
    platform/core/NumeroBr.cpp platform/core/PaginaCodigo.cpp)

# The headers nearly every file includes. Only Qt Core and the standard library, so a library folder
# that must not use Widgets still fails when it does.
set(QUELVAR_PCH_HEADERS
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QRegularExpression> <QString> <QStringList> <QVariant>
    <algorithm> <functional> <memory> <optional> <stdexcept> <vector>)

# A test file is mostly GoogleTest's and Qt's inline code: with the sanitizers, optimising it costs
# about half of its compile time and buys the short-running cases nothing. The code under test is
# compiled in its libraries at the build's own level.
set(QUELVAR_TEST_OPTIONS "")
if(QUELVAR_TEST_O0)
  set(QUELVAR_TEST_OPTIONS $<$<CONFIG:Debug>:-O0>)
endif()

# The header is only valid for files compiled with the same flags: one for libraries (-fPIC) and one
# for test programs (-fPIE, with GoogleTest). Fuzz targets (their own instrumentation) use none.
if(QUELVAR_PCH)
  if(QUELVAR_IS_CLANG)
    # No time stamp in the header, so ccache can reuse the files compiled with it.
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
  if(NOT QUELVAR_IS_CLANG)
    # GCC takes the header only when built with the same warning options (-Wpedantic changes its feature
    # macros), and a header it cannot take is a warning, never an error.
    list(APPEND QUELVAR_WARNINGS -Wno-error=invalid-pch)
    set(pch_options ${QUELVAR_WARNINGS})
  endif()
  add_library(quelvar_pch_library STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/Biblioteca.cpp)
  target_compile_options(quelvar_pch_library PRIVATE ${pch_options})
  target_link_libraries(quelvar_pch_library PRIVATE Qt6::Core)
  target_precompile_headers(quelvar_pch_library PRIVATE ${QUELVAR_PCH_HEADERS})
  if(QUELVAR_BUILD_TESTS)
    add_executable(quelvar_pch_test ${CMAKE_CURRENT_LIST_DIR}/pch/Teste.cpp)
    target_compile_options(quelvar_pch_test PRIVATE ${pch_options} ${QUELVAR_TEST_OPTIONS})
    target_link_libraries(quelvar_pch_test PRIVATE Qt6::Core GTest::gtest)
    target_precompile_headers(quelvar_pch_test PRIVATE ${QUELVAR_PCH_HEADERS} <gtest/gtest.h>)
  endif()
endif()

# Test programs are built in unity batches unless listed here. A test file's cost is mostly the inline
# code of the Qt and GoogleTest headers, generated again in every file; a batch generates it once. A
# program whose files repeat file-local names goes in this list, or its names are made apart.
set(QUELVAR_UNITY_TEST_SKIP
    test_journeys dfe_ssl_test emission_receipts_tests emission_rules_tests layouts_tests test_nfe_messages test_nfe_writer
    test_nfse_requisicoes test_nfse_retornos test_nfse_writer test_payment_model test_payment_receivables)

# Applied to every library and test target.
function(quelvar_speed_up name pch)
  if(QUELVAR_PCH AND TARGET ${pch})
    target_precompile_headers(${name} REUSE_FROM ${pch})
  endif()
  set(unity OFF)
  if(name IN_LIST QUELVAR_UNITY_TARGETS)
    set(unity ON)
  elseif(pch STREQUAL "quelvar_pch_test" AND NOT name IN_LIST QUELVAR_UNITY_TEST_SKIP)
    set(unity ON)
  endif()
  if(QUELVAR_UNITY AND unity)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    foreach(source IN LISTS QUELVAR_UNITY_SKIP)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()
