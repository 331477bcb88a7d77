// Runs a fuzz target's LLVMFuzzerTestOneInput over every file of the given
// files and directories, so that the checked-in corpus (and every input that
// once broke something) is a plain test in builds without libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", path.c_str());
    // An exactly sized copy, so that a read past the input is caught.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int files = 0;
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::vector<std::filesystem::path> paths;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    paths.push_back(entry.path());
        } else {
            paths.push_back(arg);
        }
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            failures += RunFile(path);
            ++files;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", files);
    // An empty corpus would make this test pass without running anything.
    return failures == 0 && files > 0 ? 0 : 1;
}
