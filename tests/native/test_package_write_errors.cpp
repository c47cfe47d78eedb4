// A package file that cannot be written completely is named with the
// system's reason: here the process may write no file beyond 64 KiB.
#include "common/ContainerFixtures.h"
#include "TempDirectory.h"
#include "packages/Unit_VorlumePackageFile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

TEST(PackageWriteErrors, AShortWriteNamesTheFileAndTheReason) {
    TContainerBuilder builder;
    builder.AddPackageFile("data", "big.bin", std::vector<uint8_t>(1 << 20, 0x42));
    auto stream = SaveSigned(builder);
    TVorlumePackageFile package(*stream, TestKeys());
    TTempDirectory dir;

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The size limit is set in a child process, because here it would also bind the tests that run
    // afterwards; the child sends its message back through the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Without this the signal would end the child at the limit. Ignored, it lets the write
        // fail with EFBIG, whose text the message carries.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 << 10, 64 << 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Arrives at the parent when the extraction throws nothing, so the comparison fails with a
        // telling text.
        std::string message = "no exception";
        try {
            std::vector<std::string> installed;
            package.ExtractTo(dir.Path(), nullptr, installed);
        } catch (const std::exception& e) {
            message = e.what();
        }
        (void)!::write(pipeEnds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // read returns 0 once no write end is open, so the parent's own copy has to be closed before
    // this loop.
    std::string message;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(message, "cannot write data\\big.bin: File too large");
}

}  // namespace
