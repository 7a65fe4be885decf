/*
 * Keeps the frame rate target and the quit request for the whole process; Quit only raises a flag,
 * which stays until ResetQuit.
 */
#include "engine/platform/Platform.h"

namespace engine {
namespace {
int g_targetFrameRate = 0;
bool g_quit = false;
}  // namespace

int Application::targetFrameRate() {
    return g_targetFrameRate;
}
void Application::setTargetFrameRate(int fps) {
    g_targetFrameRate = fps;
}
void Application::Quit() {
    g_quit = true;
}
bool Application::quitRequested() {
    return g_quit;
}
void Application::ResetQuit() {
    g_quit = false;
}

}  // namespace engine
