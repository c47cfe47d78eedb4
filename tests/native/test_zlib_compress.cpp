// The host tool's compressor writes zlib streams that zlib itself, as the
// installer uses it, inflates to the very same bytes.
#include "Unit_ContainerBuilder.h"
#include "packages/Unit_ZlibStream.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixtures, the program's resources and the shipped language tables,
// and the shapes a compressor treats apart: nothing, one byte, one long run,
// bytes that do not compress.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Inputs() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs;
    for (const fs::path root : {fs::path(VORLUME_TEST_FIXTURES), fs::path(VORLUME_SOURCE_DIR) / "resources",
                                fs::path(VORLUME_SOURCE_DIR) / "deploy" / "languages"})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) inputs.emplace_back(entry.path().string(), FileBytes(entry.path()));
    inputs.emplace_back("empty", std::vector<uint8_t>());
    inputs.emplace_back("one byte", std::vector<uint8_t>{0x7F});
    inputs.emplace_back("a run", std::vector<uint8_t>(300000, 'q'));
    std::mt19937 random(7);
    std::vector<uint8_t> noise(1 << 20);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    inputs.emplace_back("noise", std::move(noise));
    return inputs;
}

TEST(ZlibCompress, ZlibInflatesEveryStreamToTheSameBytes) {
    const auto inputs = Inputs();
    ASSERT_GT(inputs.size(), 20u);
    TZlibCompressor compressor;  // one for all, as each thread making a package has
    for (const auto& [name, plain] : inputs) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> compressed = compressor.Compress(plain.data(), plain.size());
        // zlib's own one-call inflate, to the exact size.
        std::vector<uint8_t> inflated(plain.size() + 1);
        uLongf length = static_cast<uLongf>(inflated.size());
        ASSERT_EQ(uncompress(inflated.data(), &length, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
        inflated.resize(length);
        EXPECT_EQ(inflated, plain);
        // The installer's reader, held to the recorded size.
        TMemoryStream source, target;
        source.WriteBuffer(compressed.data(), static_cast<int32_t>(compressed.size()));
        source.SetPosition(0);
        InflateStream(source, target, plain.size(), name);
        ASSERT_EQ(target.GetSize(), static_cast<int64_t>(plain.size()));
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), target.Memory()));
    }
}

TEST(ZlibCompress, TextComesOutSmallerThanZlibsDefaultLevel) {
    std::vector<uint8_t> text;
    for (const auto& [name, plain] : Inputs())
        if (name.ends_with(".txt") || name.ends_with(".xml") || name.ends_with(".rtf"))
            text.insert(text.end(), plain.begin(), plain.end());
    ASSERT_GT(text.size(), 50000u);
    uLongf zlibLength = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> zlibOut(zlibLength);
    ASSERT_EQ(compress2(zlibOut.data(), &zlibLength, text.data(), static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    EXPECT_LT(ZlibCompress(text.data(), text.size()).size(), zlibLength);
}

}  // namespace
