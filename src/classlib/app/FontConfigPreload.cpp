#include "FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

TFontConfigPreload::TFontConfigPreload()
{
    try {
        FThread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads the configuration when it needs it.
    }
}

TFontConfigPreload::~TFontConfigPreload()
{
    Wait();
}

void TFontConfigPreload::Wait()
{
    if (FThread.joinable())
        FThread.join();
}
