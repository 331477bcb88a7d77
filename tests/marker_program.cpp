// A compiled program for the tests that start programs: it writes its working
// directory and a line break to the file named by ZENTARIL_MARKER, whole or
// not at all (written beside it, then renamed).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main()
{
    const char* marker = std::getenv("ZENTARIL_MARKER");
    char dir[4096];
    if (!marker || !::getcwd(dir, sizeof dir))
        return 1;
    const std::string temporary = std::string(marker) + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return 1;
    const bool written = std::fprintf(f, "%s\n", dir) > 0;
    if (std::fclose(f) != 0 || !written)
        return 1;
    return std::rename(temporary.c_str(), marker) == 0 ? 0 : 1;
}
