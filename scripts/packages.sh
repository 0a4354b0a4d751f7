# The Debian packages the build and the tests need, shared by ./run and ./test.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev fonts-wqy-microhei libpcsclite-dev nlohmann-json3-dev)
# pcscd and vsmartcard-vpcd: the smart-card service and its virtual readers for the PC/SC tests.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth pcscd vsmartcard-vpcd)
