# Whatever version is asked for: the headers are the machine's own nlohmann-json (3.11 on Debian 12).
set(PACKAGE_VERSION 3.11.2)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
