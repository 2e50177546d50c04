# Every library below comes from a Debian package installed by scripts/setup.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network WebEngineWidgets)
find_package(PkgConfig REQUIRED)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(CURL REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)

# cpp-httplib ships no CMake package. Debian's is split: a header of
# declarations plus libcpp-httplib, whose pkg-config flags carry the feature
# macros the library was built with (they change the declared types).
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(httplib INTERFACE)
target_link_libraries(httplib INTERFACE PkgConfig::CPPHTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

if(VELK_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VELK_BENCH AND NOT VELK_SANITIZE STREQUAL "thread")
  find_package(benchmark REQUIRED)
endif()
