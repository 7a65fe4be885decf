#pragma once
// Opening a web address in the system browser. Only http and https addresses are handed
// over (to SDL, which starts the browser without a shell); anything else is refused with a
// development-log line.
#include <functional>
#include <string>

namespace engine {

bool IsWebAddress(const std::string& url);
bool OpenURL(const std::string& url);
// Headless runs and tests replace the browser; the default is SDL_OpenURL.
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace engine
