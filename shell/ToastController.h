// Opens the toast, creating it from its template on first use.
#pragma once

#include <string>

namespace Main {

class ToastController final {
public:
    /// Shows content as a toast (see Toast::OnShow).
    static void OnShow(const std::string& content);
};

}  // namespace Main
