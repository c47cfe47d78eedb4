#include "TempDirectory.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Streams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(MemoryStream, WritesReadsAndSeeks) {
    TMemoryStream s;
    s.WriteBuffer("hello", 5);
    EXPECT_EQ(s.GetSize(), 5);
    s.SetPosition(1);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 4);
    EXPECT_STREQ(buf, "ello");
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.Seek(-2, TSeekOrigin::soEnd);
    EXPECT_EQ(s.GetPosition(), 3);
}

TEST(MemoryStream, ReadBufferRaisesOnShortTransfer) {
    TMemoryStream s;
    s.WriteBuffer("abc", 3);
    s.SetPosition(0);
    char buf[4];
    EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
}

TEST(MemoryStream, CopyFromZeroCopiesTheWholeSource) {
    TMemoryStream source, target;
    source.WriteBuffer("0123456789", 10);  // position at the end
    EXPECT_EQ(target.CopyFrom(source, 0), 10);
    EXPECT_EQ(std::memcmp(target.Memory(), "0123456789", 10), 0);
    source.SetPosition(2);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(source, 3), 3);
    EXPECT_EQ(std::memcmp(part.Memory(), "234", 3), 0);
    source.SetPosition(8);
    EXPECT_THROW(part.CopyFrom(source, 5), EReadError);
}

TEST(ResourceStream, ReadsACarriedResourceAndRefusesMissingOnes) {
    TResourceStream s("hello", "txt");
    std::string text(static_cast<size_t>(s.GetSize()), '\0');
    s.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(text.substr(0, 14), "hello resource");
    EXPECT_THROW(s.Write("x", 1), EWriteError);
    EXPECT_FALSE(ResourceExists("MISSING", "TXT"));
    EXPECT_THROW(TResourceStream("MISSING", "TXT"), Exception);
}

namespace {

TEST(Streams, OnlyStreamsHeldInMemoryLetSeveralThreadsShareTheirBytes) {
    TMemoryStream memory;
    memory.WriteBuffer("abc", 3);
    TResourceStream resource("hello", "txt");
    EXPECT_TRUE(memory.SharedReads());
    EXPECT_EQ(memory.SharedBytes(), memory.Memory());
    EXPECT_TRUE(resource.SharedReads());
    EXPECT_EQ(resource.SharedBytes(), resource.Memory());

    TTempDirectory dir;
    const THandle handle = FileCreateAlways(dir / "file.bin");
    ASSERT_NE(handle, INVALID_THANDLE);
    THandleStream file(handle);
    EXPECT_FALSE(file.SharedReads());
    FileClose(handle);
}

TEST(MemoryStream, TakeFromMovesTheBytesAndReleaseGivesMemoryBack) {
    TMemoryStream body, data;
    body.Reserve(100000);
    EXPECT_GE(body.Capacity(), 100000);
    EXPECT_EQ(body.GetSize(), 0);
    const std::string text(100000, 'p');
    body.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    const uint8_t* bytes = body.Memory();

    data.TakeFrom(body);
    EXPECT_EQ(data.Memory(), bytes) << "the same memory, not a copy";
    EXPECT_EQ(data.GetSize(), 100000);
    EXPECT_EQ(data.GetPosition(), 0);
    EXPECT_EQ(body.GetSize(), 0);
    EXPECT_EQ(body.Capacity(), 0);

    data.Release();
    EXPECT_EQ(data.GetSize(), 0);
    EXPECT_EQ(data.Capacity(), 0);
}

}  // namespace
