# The page's build defines nlohmann_json::nlohmann_json itself (cmake/CubrikWeb.cmake); this
# stands in for the machine's package file, which would add /usr/include to the WebAssembly build.
set(nlohmann_json_FOUND TRUE)
