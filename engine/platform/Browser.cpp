/*
 * Checks a web address and hands it to the system browser, or to a test opener when one is
 * installed; both routes pass the same check first.
 */
#include "engine/platform/Browser.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
}  // namespace

bool Browser::IsSafeUrl(const std::string& url) {
    static const std::string Scheme = "https://";
    if (url.size() <= Scheme.size() || url.size() > 2048 || url.compare(0, Scheme.size(), Scheme) != 0) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;
    const size_t hostStart = Scheme.size();
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    return !host.empty() && host.find('@') == std::string::npos;
}

bool Browser::OpenUrl(const std::string& url) {
    if (!IsSafeUrl(url)) {
        Log::Warning("[Browser] refused to open a non-https or malformed address");
        return false;
    }
    if (Opener()) return Opener()(url);
    // SDL starts the desktop's opener directly with the address as one argument; no shell parses it.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("[Browser] cannot open {}: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

void Browser::SetOpenerForTests(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace engine
