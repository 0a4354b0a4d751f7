# The Debian packages the build and the tests need, shared by ./run and ./test.
# qt6-translations-l10n: Qt's own texts (file dialogs, standard buttons) in the operator's language.
# qt6-tools-dev and qt6-l10n-tools: Qt's CMake translation functions and lrelease, which turn
# i18n/*.ts into the window program's embedded translations.
# librsvg2-bin and help2man: the icon's PNG sizes and velmar's man page, made at build time.
# qt6-multimedia-dev: QSoundEffect, the station's pass and fail sounds.
# libp11-kit-dev: the PKCS#11 header and p11-kit's URI parser, for master keys in a token.
# libcpp-httplib-dev: the web server of velmar dashboard.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev fonts-wqy-microhei libpcsclite-dev
  nlohmann-json3-dev librsvg2-bin help2man libssl-dev libsqlite3-dev libpq-dev qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools qt6-multimedia-dev libp11-kit-dev libcpp-httplib-dev)
# pcscd and vsmartcard-vpcd: the smart-card service and its virtual readers for the PC/SC tests.
# clang and libclang-rt-14-dev: the fuzz pass (libFuzzer's runtime is only a recommendation of clang).
# dpkg-dev, file, appstream and desktop-file-utils: building the Debian package and checking it
# (cpack finds the programs' library packages with dpkg-shlibdeps, and the programs with file).
# postgresql: the private database server of the record store tests.
# bash-completion: its helpers, which velmar's completion uses, for the completion tests.
# clang-format: the sources' format check; Debian 12's is version 14, the one scripts/format.sh takes.
# jq: the crash campaign reads the record listings as JSON.
# softhsm2: the software PKCS#11 token the token tests keep master keys in.
# chromium: the dashboard's page test drives it headless over its DevTools pipe.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth pcscd vsmartcard-vpcd
  clang libclang-rt-14-dev dpkg-dev file appstream desktop-file-utils postgresql bash-completion clang-format jq softhsm2 chromium)
