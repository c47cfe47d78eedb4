// Writes the seed packages of fuzz_package_file into the given directory:
// small packages signed with the tests' key.
#include "common/TestSigningKey.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Signs the builder's container with the tests' key and writes it out in one piece. A file that
// cannot be opened or written is named on stderr with the system's reason, and the run goes on
// with the next seed.
void Save(TContainerBuilder& builder, const std::string& path) {
    TMemoryStream stream;
    builder.Save(stream, TestKeys().PassPhrase, TestSigningKey());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
    if (!out) std::perror(path.c_str());
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_package_seeds DIRECTORY\n", stderr);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    {
        TContainerBuilder builder;
        builder.SetAutoRunCommand("setup.exe /quiet");
        builder.AddPackageFile("", "readme.txt", Text("read me"));
        builder.AddPackageFile("bin", "app.exe", Text("MZ program"));
        // The folder ends in a slash here and has none above, so both spellings are among the
        // seeds.
        builder.AddPackageFile("samples/", "cube.stl", Text("solid cube\nendsolid cube\n"));
        Save(builder, dir + "three-files");
    }
    {
        TContainerBuilder builder;
        builder.SetAutoRunCommand("run.bat");
        Save(builder, dir + "no-files");
    }
    {
        // More than one inflation step of output from a few bytes.
        TContainerBuilder builder;
        std::string layers;
        // Lines of 11 to 13 bytes are added until the text holds at least 40000; X runs from 0 to
        // 199 and starts again, so the text repeats itself and packs small.
        for (int i = 0; layers.size() < 40000; ++i) layers += "G1 X" + std::to_string(i % 200) + " E0.2\n";
        builder.AddPackageFile("gcode", "layers.gcode", Text(layers));
        Save(builder, dir + "two-steps");
    }
    return 0;
}
