#include <cctype>

#include "platform/net/http.h"

namespace net {

bool IsHttpAddress(std::string_view address) {
    auto starts = [&](std::string_view prefix) {
        if (address.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace net
