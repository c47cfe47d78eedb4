// The vorlume-pack program: key pairs, resource containers and packages that
// the installer's own readers accept, and clear refusals of bad input.
#include "common/ContainerFixtures.h"
#include "TempDirectory.h"
#include "packages/Unit_CryptedResource.h"
#include "packages/Unit_VorlumePackageFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Holds blanks, hence the single quotes around it where Pack puts it into a shell command.
const char kPass[] = "pack tool pass phrase";

// Code is -1 when the command did not end by a normal exit, for instance by a signal, so such a
// run matches none of the exit codes the tests expect.
struct TRun {
    int Code;
    std::string Output;
};

// Runs a shell command; its exit code and its output and errors.
TRun Shell(const std::string& command) {
    // The redirection is appended to the text of the command. In a pipeline it therefore covers
    // just the last program, whose exit code is also the one returned.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    // The output is read to its end before pclose, so a command that prints more than the pipe
    // holds neither blocks nor loses its reader.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Runs vorlume-pack with the container pass phrase in its environment.
TRun Pack(const std::string& arguments, const std::string& env = std::string("VORLUME_CONTAINER_PASSPHRASE='") + kPass + "'") {
    // Both pass phrase variables are removed first, so one set in the environment of the test run
    // cannot change a result. With an empty env the program runs with neither of them.
    return Shell("env -u VORLUME_CONTAINER_PASSPHRASE -u VORLUME_SIGNING_KEY_PASSPHRASE " + env + " " VORLUME_PACK " " +
                 arguments);
}

// The line of output that starts with prefix, without it.
std::string LineAfter(const std::string& output, const std::string& prefix) {
    // Takes the first place where prefix occurs, so it must be long enough not to match earlier
    // text. An empty prefix gives the first line of the output, a prefix that is not found an
    // empty text.
    const size_t at = output.find(prefix);
    if (at == std::string::npos) return "";
    const size_t start = at + prefix.size();
    return output.substr(start, output.find('\n', start) - start);
}

// Makes the directories above the file as well. The stream is a temporary that closes at the end
// of its statement, so the bytes are in the file before a command reads it.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that is absent reads as an empty text, so a comparison with the expected content fails
// for it too.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::unique_ptr<TMemoryStream> Load(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end; the readers start from the current one.
    stream->SetPosition(0);
    return stream;
}

// Gives each test a directory and a key pair of its own, made by the program under test. Pack
// signs with the file Key, while the installer's readers get the public half and the pass phrase
// through Keys.
class VorlumePack : public ::testing::Test {
protected:
    void SetUp() override {
        Key = Dir.Path() + "key.pem";
        const TRun run = Pack("keygen --out " + Key + " --public " + Dir.Path() + "pub.pem");
        // A fatal failure in SetUp keeps the test body from running, so no test works with a key
        // that was not made.
        ASSERT_EQ(run.Code, 0) << run.Output;
        // "modulus  <256 digits>\nexponent <4 digits>"
        Keys.PassPhrase = kPass;
        // Both offsets are 9: "modulus" and two blanks, and below "exponent" and one blank. 256
        // hex digits are a modulus of 1024 bits. A change to the layout of the keygen output has
        // to be followed here.
        Keys.PublicKey.Modulus = run.Output.substr(run.Output.find("modulus") + 9, 256);
        Keys.PublicKey.Exponent = run.Output.substr(run.Output.find("exponent") + 9, 4);
    }

    // A package of the file "from the package" at every target of the lines.
    std::string PackageOfOneText(const std::string& manifestLines) {
        // Sources are found relative to the manifest, not to the current directory: "new.txt" in
        // m/manifest.txt means m/new.txt. The text is the same at each target, so a test can tell
        // it from what was there before.
        WriteFile(Dir / "m/manifest.txt", manifestLines);
        WriteFile(Dir / "m/new.txt", "from the package");
        const std::string package = Dir / "m.dat";
        const TRun run = Pack("package --out " + package + " --key " + Key + " --manifest " + Dir / "m/manifest.txt");
        EXPECT_EQ(run.Code, 0) << run.Output;
        return package;
    }

    TTempDirectory Dir;
    std::string Key;
    TContainerKeys Keys;
};

TEST_F(VorlumePack, KeygenMakesAKeyWithExponent257AndKeepsAnExistingOne) {
    // The digits are hexadecimal: 0x0101 is 257.
    EXPECT_EQ(Keys.PublicKey.Exponent, "0101");
    EXPECT_EQ(Keys.PublicKey.Modulus.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(fs::status(Key).permissions() & fs::perms::group_all, fs::perms::none);
    const std::string before = ReadFile(Key);
    // keygen refuses a path that is taken; the comparison after it shows that the refusal also
    // left the key's bytes alone.
    EXPECT_EQ(Pack("keygen --out " + Key).Code, 1);
    EXPECT_EQ(ReadFile(Key), before);
    // pubkey is given the public file here, so it has to work without the private half.
    const TRun pub = Pack("pubkey --key " + Dir.Path() + "pub.pem");
    EXPECT_NE(pub.Output.find(Keys.PublicKey.Modulus), std::string::npos) << pub.Output;
}

TEST_F(VorlumePack, ResourceContainerOpensVerifiesAndExtracts) {
    WriteFile(Dir / "flag.png", "png bytes");
    WriteFile(Dir / "strings.txt", "A=B");
    const std::string out = Dir / "res.dat";
    ASSERT_EQ(Pack("resource --out " + out + " --key " + Key + " png flag " + Dir / "flag.png" +
                   " TXT strings " + Dir / "strings.txt").Code, 0);
    auto stream = Load(out);
    TCryptedResource resource(*stream, Keys);
    TMemoryStream target;
    // The entry was added as "png flag" and is found as "PNG" and "FLAG", so type and name are
    // kept in capitals. The same holds for the path x/TXT/STRINGS that the extraction makes below.
    ASSERT_TRUE(resource.ExtractFile("PNG", "FLAG", target));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target.Memory()), target.GetSize()), "png bytes");

    // The public key is given as the public file here and as the private key file further down;
    // both must do.
    const TRun verify = Pack("verify " + out + " --public-key " + Dir.Path() + "pub.pem");
    EXPECT_EQ(verify.Code, 0) << verify.Output;
    const TRun inspect = Pack("inspect " + out);
    EXPECT_EQ(inspect.Code, 0) << inspect.Output;
    EXPECT_NE(inspect.Output.find("sha256 = \""), std::string::npos) << inspect.Output;
    EXPECT_NE(inspect.Output.find("type = \"PNG\""), std::string::npos) << inspect.Output;
    const TRun extract = Pack("extract " + out + " --out " + Dir / "x" + " --public-key " + Key);
    EXPECT_EQ(extract.Code, 0) << extract.Output;
    EXPECT_EQ(ReadFile(Dir / "x/TXT/STRINGS"), "A=B");

    // Pass phrase from a file; a wrong one does not open the container.
    WriteFile(Dir / "pass.txt", std::string(kPass) + "\n");
    // The environment is empty, so the phrase can come from the file alone. Its line ends in a
    // newline, which must not become part of the phrase.
    EXPECT_EQ(Pack("verify " + out + " --public-key " + Key + " --passphrase-file " + Dir / "pass.txt", "").Code, 0);
    EXPECT_EQ(Pack("verify " + out + " --public-key " + Key, "VORLUME_CONTAINER_PASSPHRASE=other").Code, 1);
}

TEST_F(VorlumePack, PackageFromATreeOrAManifestUnpacksBelowTheTarget) {
    WriteFile(Dir / "tree/app.exe", "program");
    WriteFile(Dir / "tree/lib/core.dll", "library");
    WriteFile(Dir / "tree/samples/cube.stl", "solid cube");
    const std::string fromTree = Dir / "tree.dat";
    ASSERT_EQ(Pack("package --out " + fromTree + " --key " + Key + " --dir " + Dir / "tree" +
                   " --autorun 'app.exe /quiet'").Code, 0);
    auto stream = Load(fromTree);
    TVorlumePackageFile package(*stream, Keys);
    EXPECT_EQ(package.AutoRunCommand, "app.exe /quiet");
    std::vector<std::string> installed;
    package.ExtractTo(Dir / "installed/", nullptr, installed);
    // The list has the paths as the package stores them, with backslashes and relative to the
    // target, while the files lie in real subdirectories, as the next check shows. The comparison
    // also fixes the order.
    EXPECT_EQ(installed, (std::vector<std::string>{"app.exe", "lib\\core.dll", "samples\\cube.stl"}));
    EXPECT_EQ(ReadFile(Dir / "installed/lib/core.dll"), "library");

    // One source goes to two targets, and the comment and the blank line are passed over. The
    // source path starts at the directory of the manifest, so the file is written as
    // m/src/readme.txt.
    WriteFile(Dir / "m/manifest.txt", "# comment\n\nsrc/readme.txt -> docs/readme.txt\nsrc/readme.txt -> top.txt\n");
    WriteFile(Dir / "m/src/readme.txt", "read me");
    const std::string fromManifest = Dir / "m.dat";
    ASSERT_EQ(Pack("package --out " + fromManifest + " --key " + Key + " --manifest " + Dir / "m/manifest.txt").Code, 0);
    const TRun extract = Pack("extract " + fromManifest + " --out " + Dir / "m-out" + " --public-key " + Key);
    EXPECT_EQ(extract.Code, 0) << extract.Output;
    EXPECT_EQ(extract.Output, "docs\\readme.txt\ntop.txt\n");
    EXPECT_EQ(ReadFile(Dir / "m-out/docs/readme.txt"), "read me");

    // A file that cannot be written ends the unpacking and takes the files
    // written before it away again.
    fs::create_directories(Dir / "blocked/top.txt");
    // docs/readme.txt comes before top.txt in the package, so it is already written when the
    // directory in the place of top.txt stops the run.
    const TRun blocked = Pack("extract " + fromManifest + " --out " + Dir / "blocked" + " --public-key " + Key);
    EXPECT_EQ(blocked.Code, 1) << blocked.Output;
    EXPECT_FALSE(fs::exists(Dir / "blocked/docs/readme.txt"));
    EXPECT_TRUE(fs::is_directory(Dir / "blocked/top.txt"));
}

// A failed extract leaves the target as it found it: files it replaced come
// back, files and directories it made go, a file it could not open stays.
TEST_F(VorlumePack, FailedExtractRestoresTheTarget) {
    // The order matters: top.txt stands last, so by the time it fails one file has been replaced
    // and another has been made along with two new directories, and both changes have to be
    // undone.
    const std::string package =
        PackageOfOneText("new.txt -> docs/readme.txt\nnew.txt -> fresh/deep/file.txt\nnew.txt -> top.txt\n");

    // top.txt is a directory, so the last file cannot be created.
    WriteFile(Dir / "blocked/docs/readme.txt", "the user's own text");
    // WriteFile makes top.txt a directory here, and the file inside it shows that the directory
    // was not emptied or replaced.
    WriteFile(Dir / "blocked/top.txt/keep.txt", "kept");
    const TRun blocked = Pack("extract " + package + " --out " + Dir / "blocked" + " --public-key " + Key);
    EXPECT_EQ(blocked.Code, 1) << blocked.Output;
    EXPECT_NE(blocked.Output.find("Unable to create file"), std::string::npos) << blocked.Output;
    EXPECT_EQ(ReadFile(Dir / "blocked/docs/readme.txt"), "the user's own text");
    // Removing the written file would not be enough: fresh and fresh/deep were made for it and
    // must go as well.
    EXPECT_FALSE(fs::exists(Dir / "blocked/fresh"));
    EXPECT_EQ(ReadFile(Dir / "blocked/top.txt/keep.txt"), "kept");

    // top.txt is the user's file, held open without sharing: it cannot even be opened.
    WriteFile(Dir / "locked/top.txt", "in use");
    const int fd = ::open((Dir / "locked/top.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // flock is advisory, so it stops a program that asks for such a lock itself, not just any
    // opening of the file. It stays held until the descriptor is closed after the run.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const TRun locked = Pack("extract " + package + " --out " + Dir / "locked" + " --public-key " + Key);
    ::close(fd);
    EXPECT_EQ(locked.Code, 1) << locked.Output;
    // Undoing the run must not touch a file it never got to open, so this one keeps its text while
    // docs and fresh disappear.
    EXPECT_EQ(ReadFile(Dir / "locked/top.txt"), "in use");
    EXPECT_FALSE(fs::exists(Dir / "locked/docs"));
    EXPECT_FALSE(fs::exists(Dir / "locked/fresh"));
}

TEST_F(VorlumePack, ExtractDoesNotWriteThroughSymbolicLinks) {
    const std::string package = PackageOfOneText("new.txt -> docs/readme.txt\nnew.txt -> top.txt\n");
    fs::create_directories(Dir / "outside");
    WriteFile(Dir / "outside.txt", "elsewhere");
    struct Case { std::string link, to, message; };
    // The link stands once for a directory on the way to a file and once for the file itself; both
    // must be refused by name before anything reaches the place it points to.
    const Case cases[] = {
        {"docs", Dir / "outside", "refusing to write docs\\readme.txt through the symbolic link " + Dir / "a/docs"},
        {"top.txt", Dir / "outside.txt", "refusing to write top.txt through the symbolic link " + Dir / "a/top.txt"},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty target. remove_all deletes a link and not what it points
        // to, so the outside files last through both rounds.
        fs::remove_all(Dir / "a");
        fs::create_directories(Dir / "a");
        fs::create_symlink(c.to, Dir / ("a/" + c.link));
        const TRun run = Pack("extract " + package + " --out " + Dir / "a" + " --public-key " + Key);
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_NE(run.Output.find(c.message), std::string::npos) << run.Output;
        EXPECT_TRUE(fs::is_empty(Dir / "outside"));
        EXPECT_EQ(ReadFile(Dir / "outside.txt"), "elsewhere");
        // In the second case docs/readme.txt comes before the refused top.txt and has to be taken
        // away again. In the first the path leads through the link, so the check would also find a
        // file written outside.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Dir / "a/docs/readme.txt")));
    }
}

// Names from a container are shown with their control characters escaped.
TEST_F(VorlumePack, InspectAndExtractEscapeControlCharacters) {
    WriteFile(Dir / "a.txt", "a");
    const std::string out = Dir / "res.dat";
    // The shell's printf turns \033 into a real escape byte inside the name. The name is then put
    // into capitals, so the listing must show NA\x1B[2JME, with the byte spelled out as four
    // characters.
    ASSERT_EQ(Pack("resource --out " + out + " --key " + Key + " TXT \"$(printf 'na\\033[2Jme')\" " + Dir / "a.txt").Code, 0);
    const TRun inspect = Pack("inspect " + out);
    EXPECT_EQ(inspect.Code, 0) << inspect.Output;
    EXPECT_NE(inspect.Output.find("name = \"NA\\x1B[2JME\""), std::string::npos) << inspect.Output;
    EXPECT_EQ(inspect.Output.find('\033'), std::string::npos);
    const TRun extract = Pack("extract " + out + " --out " + Dir / "x" + " --public-key " + Key);
    // inspect can show such a name, but extract would have to use it for a file, so it refuses,
    // and its message has to escape the name too.
    EXPECT_EQ(extract.Code, 1) << extract.Output;
    EXPECT_NE(extract.Output.find("resource name not usable as a file name: NA\\x1B[2JME"), std::string::npos)
        << extract.Output;
    EXPECT_EQ(extract.Output.find('\033'), std::string::npos);
}

TEST_F(VorlumePack, BadInputFailsClearlyAndLeavesNoFile) {
    WriteFile(Dir / "a.txt", "a");
    WriteFile(Dir / "bad/manifest.txt", "a.txt -> ../outside.txt\n");
    WriteFile(Dir / "bad/a.txt", "a");
    WriteFile(Dir / "bad/twice.txt", "a.txt -> Docs/A.txt\n# same file, other case\na.txt -> docs\\a.txt\n");
    WriteFile(Dir / "bad/empty.txt", "# nothing but a comment\n\n");
    WriteFile(Dir / "bad/wrong-source.txt", "\nmissing.txt -> a.txt\n");
    // The same key with its private half enciphered.
    const std::string encrypted = Dir / "bad/encrypted.pem";
    // The encrypted key is used twice below: without its pass phrase, and with a wrong one, which
    // must give a different message.
    ASSERT_EQ(std::system(("openssl pkey -in " + Key + " -aes256 -passout pass:secret -out " + encrypted).c_str()), 0);
    const std::string p = "VORLUME_CONTAINER_PASSPHRASE=p";
    // NUL stays a reserved device name on Windows even with an extension, so the target is refused
    // although this system could create it.
    WriteFile(Dir / "bad/device.txt", "a.txt -> docs/NUL.txt\n");
    const std::string exponent3 = Dir / "bad/e3.pem";
    // A sound RSA key whose only difference is the exponent 3. pubkey and resource both have to
    // turn it down and name the number.
    ASSERT_EQ(std::system(("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -pkeyopt rsa_keygen_pubexp:3 "
                           "-out " + exponent3 + " 2>/dev/null").c_str()), 0);
    // Two files where the file system tells case apart, but a single one for the installer, so
    // packing the tree must fail.
    WriteFile(Dir / "bad/tree/readme.txt", "a");
    WriteFile(Dir / "bad/tree/README.TXT", "b");
    struct Case { std::string arguments; std::string env; std::string message; };
    const std::string out = Dir / "out.dat";
    // The options shared by the commands that write a container. Each names the same output path,
    // which must not exist after the refusal.
    const std::string base = "--out " + out + " --key " + Key;
    // Each case holds the arguments, the variables set for the run and a part of the expected
    // message. An empty second text leaves both pass phrases unset.
    const Case cases[] = {
        {"resource " + base + " TXT A " + Dir / "a.txt", "", "no pass phrase"},
        {"resource " + base + " TXT A " + Dir / "missing.txt", std::string("VORLUME_CONTAINER_PASSPHRASE=") + "p",
         "cannot read"},
        {"resource " + base + " TXT A", "VORLUME_CONTAINER_PASSPHRASE=p", "triples"},
        {"package " + base + " --manifest " + Dir / "bad/manifest.txt", "VORLUME_CONTAINER_PASSPHRASE=p",
         "invalid file path: ..\\outside.txt (it leaves the installation directory)"},
        {"package " + base + " --manifest " + Dir / "bad/device.txt", "VORLUME_CONTAINER_PASSPHRASE=p",
         "invalid file path: docs\\NUL.txt (\"NUL.txt\" is a reserved device name)"},
        {"package " + base + " --dir " + Dir / "bad/tree", "VORLUME_CONTAINER_PASSPHRASE=p",
         "invalid file path: readme.txt (the same file as README.TXT)"},
        {"resource " + base + " --passphrase 'on the command line' TXT A " + Dir / "a.txt", "",
         "unknown option --passphrase"},
        {"resource --out " + out + " --key " + Dir / "a.txt" + " TXT A " + Dir / "a.txt",
         "VORLUME_CONTAINER_PASSPHRASE=p", "no private RSA key"},
        // The public half cannot be written: the private half is not left alone.
        {"keygen --out " + out + " --public " + Dir / "missing/pub.pem", "", "cannot write " + Dir / "missing/pub.pem"},
        {"inspect " + Dir / "a.txt", "VORLUME_CONTAINER_PASSPHRASE=p", "not a container: " + Dir / "a.txt"},
        {"package " + base + " --manifest " + Dir / "bad/twice.txt", p,
         Dir / "bad/twice.txt" + ":3: duplicate target docs\\a.txt (first on line 1)"},
        {"package " + base + " --manifest " + Dir / "bad/empty.txt", p, Dir / "bad/empty.txt" + ":2: the manifest names no file"},
        {"package " + base + " --manifest " + Dir / "bad/wrong-source.txt", p, Dir / "bad/wrong-source.txt" + ":2: cannot read"},
        {"resource --out " + out + " --key " + encrypted + " TXT A " + Dir / "a.txt", p,
         "the signing key is encrypted: set VORLUME_SIGNING_KEY_PASSPHRASE"},
        {"resource --out " + out + " --key " + encrypted + " TXT A " + Dir / "a.txt",
         p + " VORLUME_SIGNING_KEY_PASSPHRASE=other", "wrong pass phrase for the signing key"},
        {"keygen --out " + out + " --unknown x", "", "unknown option --unknown (see --help)"},
        {"pubkey --key " + Dir / "a.txt", "", "no RSA key in " + Dir / "a.txt"},
        {"pubkey --key " + exponent3, "", "the public exponent of " + exponent3 + " is 3; containers need the exponent 257"},
        {"resource --out " + out + " --key " + exponent3 + " TXT A " + Dir / "a.txt", p,
         "the public exponent of " + exponent3 + " is 3"},
    };
    for (const Case& c : cases) {
        // env replaces the default that Pack would otherwise use, so even the cases with an empty
        // text do not get kPass.
        const TRun run = Pack(c.arguments, c.env);
        EXPECT_EQ(run.Code, 1) << c.arguments;
        EXPECT_NE(run.Output.find(c.message), std::string::npos) << run.Output;
        // For keygen this path is the private key: when the public half cannot be written, the
        // private one must be gone as well.
        EXPECT_FALSE(fs::exists(out)) << c.arguments;
    }
    // Counts the entries directly in the directory: key.pem, pub.pem, a.txt and bad. A temporary
    // file left behind by one of the refusals would be a fifth.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 4);  // keys, a.txt, bad/
}

TEST_F(VorlumePack, VerifyRefusesAChangedContainer) {
    WriteFile(Dir / "a.txt", "a");
    const std::string out = Dir / "res.dat";
    ASSERT_EQ(Pack("resource --out " + out + " --key " + Key + " TXT A " + Dir / "a.txt").Code, 0);
    std::string bytes = ReadFile(out);
    // Flips a single bit and leaves the length as it was, so the refusal cannot come from a wrong
    // size.
    bytes[140] ^= 0x01;  // inside the key section
    WriteFile(out, bytes);
    const TRun run = Pack("verify " + out + " --public-key " + Key);
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Output.find("invalid"), std::string::npos) << run.Output;
}

TEST_F(VorlumePack, AWrongPassPhraseIsNamedAsSuch) {
    WriteFile(Dir / "a.txt", "a");
    const std::string out = Dir / "res.dat";
    ASSERT_EQ(Pack("resource --out " + out + " --key " + Key + " TXT A " + Dir / "a.txt").Code, 0);
    // The name in the message is that of the file without its extension, so res.dat is "res".
    // verify and inspect use these words, while extract has its own.
    const std::string installerWords = "package \"res\" cannot be deciphered: it was made with another pass phrase";
    const std::pair<std::string, std::string> cases[] = {
        {"verify " + out + " --public-key " + Key, installerWords},
        {"inspect " + out, installerWords},
        {"extract " + out + " --out " + Dir / "x" + " --public-key " + Key,
         "wrong pass phrase, or not a container of this pass phrase"},
    };
    for (const auto& [command, words] : cases) {
        const TRun run = Pack(command, "VORLUME_CONTAINER_PASSPHRASE=other");
        EXPECT_EQ(run.Code, 1) << command;
        EXPECT_NE(run.Output.find(words), std::string::npos) << run.Output;
    }
}

namespace {
// The test key's public half as a PEM file, made by openssl from its modulus
// (its top byte is above 0x7F, hence the leading zero).
std::string WriteTestPublicKey(const fs::path& dir) {
    const std::vector<uint8_t>& n = TestSigningKey().Modulus;
    // Builds an RSAPublicKey in DER: 0x30 opens the sequence, 0x02 an integer, and 0x81 says that
    // one length byte follows, which serves lengths from 128 to 255. The sequence length stays 0
    // until the rest is known. The braces keep the zero bytes, at which a plain literal would end.
    std::string der = {0x30, static_cast<char>(0x81), 0, 0x02, static_cast<char>(0x81),
                       static_cast<char>(n.size() + 1), 0};
    // DER wants the most significant byte first, hence the reverse iterators.
    der.append(n.rbegin(), n.rend());  // kept least significant byte first
    der += std::string{0x02, 0x02, 0x01, 0x01};  // the exponent 257
    // The length counts what follows the first three bytes. With a modulus of 128 bytes, der has 7
    // + 128 + 4 = 139 bytes and the length is 136.
    der[2] = static_cast<char>(der.size() - 3);
    WriteFile(dir / "test.der", der);
    const std::string pem = (dir / "test-pub.pem").string();
    // The bytes are the bare RSA key, which openssl has to be told by its own option; it writes
    // them again as an ordinary public key in PEM form, as the --public-key option takes.
    const std::string convert = "openssl rsa -RSAPublicKey_in -inform DER -in " + (dir / "test.der").string() +
                                " -pubout -out " + pem + " 2>/dev/null";
    EXPECT_EQ(std::system(convert.c_str()), 0);
    return pem;
}
}  // namespace

// verify and inspect refuse a package in the words the installer uses.
TEST_F(VorlumePack, RefusalsOfAPackageAreTheInstallersWords) {
    const std::string testKey = WriteTestPublicKey(Dir.Path());
    TRefusedPackages packages;
    TContainerBuilder &good = packages.Good, &swapped = packages.Swapped, &outside = packages.Outside;
    const std::string testPass = "VORLUME_CONTAINER_PASSPHRASE='" + TestKeys().PassPhrase + "'";
    // Words is the whole refusal expected, and empty for the package that must pass. The good
    // package appears three times, so for the two refusals of it the cause lies in the key or the
    // pass phrase given.
    const struct {
        std::string Case;
        TContainerBuilder& Builder;
        std::string PublicKey, Env, Words;
    } cases[] = {
        {"good", good, testKey, testPass, ""},
        {"other-key", good, Dir.Path() + "pub.pem", testPass, "package \"samples\" is signed by another key"},
        {"other-pass", good, testKey, "VORLUME_CONTAINER_PASSPHRASE=other",
         "package \"samples\" cannot be deciphered: it was made with another pass phrase"},
        {"swapped", swapped, testKey, testPass, "file \"lib\\a.dll\" of package \"samples\" does not match its checksum"},
        {"outside", outside, testKey, testPass,
         "file path \"..\\x.dll\" of package \"samples\" leaves the installation directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The messages name the package after its file, so each case has a directory of its own
        // and the file is called samples.dat in all of them.
        const std::string file = Dir / (c.Case + "/samples.dat");
        WriteFile(file, Text(*SaveSigned(c.Builder)));
        const TRun verify = Pack("verify " + file + " --public-key " + c.PublicKey, c.Env);
        const TRun inspect = Pack("inspect " + file + " --public-key " + c.PublicKey, c.Env);
        if (c.Words.empty()) {
            EXPECT_EQ(verify.Code, 0) << verify.Output;
            EXPECT_EQ(LineAfter(verify.Output, ""), "valid");
            EXPECT_EQ(inspect.Code, 0) << inspect.Output;
            EXPECT_EQ(LineAfter(inspect.Output, "check         "), "valid") << inspect.Output;
            continue;
        }
        EXPECT_EQ(verify.Code, 1);
        // The rest of the line must equal the words, not just contain them, so an addition by the
        // tool would fail here.
        EXPECT_EQ(LineAfter(verify.Output, "invalid: "), c.Words) << verify.Output;
        EXPECT_EQ(inspect.Code, 1);
        EXPECT_EQ(LineAfter(inspect.Output, "vorlume-pack inspect: "), c.Words) << inspect.Output;
    }
}

// keygen, pubkey and inspect name the same key by the SHA-256 of its public
// half in DER form, which openssl shows too.
TEST_F(VorlumePack, FingerprintOfTheSigningKeyIsTheSameEverywhere) {
    // The exit code is that of sha256sum, the last program of the pipeline. It prints 64 hex
    // digits and then a file name, hence the cut below.
    const TRun digest = Shell("openssl pkey -pubin -in " + Dir.Path() + "pub.pem -outform DER | sha256sum");
    ASSERT_EQ(digest.Code, 0) << digest.Output;
    const std::string fingerprint = digest.Output.substr(0, 64);
    WriteFile(Dir / "a.txt", "a");
    ASSERT_EQ(Pack("resource --out " + Dir / "res.dat" + " --key " + Key + " TXT A " + Dir / "a.txt").Code, 0);
    // The blanks belong to the prefix: LineAfter returns what follows it, and one blank more or
    // less would spoil the comparison with the digits.
    const struct { std::string command, prefix; } cases[] = {
        {"pubkey --key " + Key, "sha256   "},
        {"pubkey --key " + Dir.Path() + "pub.pem", "sha256   "},
        {"pubkey --key " + Key + " --header " + Dir / "key.h", "sha256   "},
        {"inspect " + Dir / "res.dat", "signing key   sha256 "},
    };
    for (const auto& c : cases) {
        const TRun run = Pack(c.command);
        EXPECT_EQ(run.Code, 0) << c.command << run.Output;
        EXPECT_EQ(LineAfter(run.Output, c.prefix), fingerprint) << c.command << ": " << run.Output;
    }
    // keygen prints the new key's, another one.
    const TRun keygen = Pack("keygen --out " + Dir.Path() + "key2.pem");
    const std::string second = LineAfter(keygen.Output, "sha256   ");
    EXPECT_EQ(second.size(), 64u) << keygen.Output;
    // Shows that the fingerprint depends on the key; the line after it shows that pubkey, reading
    // the file, finds the same one that keygen printed.
    EXPECT_NE(second, fingerprint);
    EXPECT_EQ(LineAfter(Pack("pubkey --key " + Dir.Path() + "key2.pem").Output, "sha256   "), second);
}

TEST(VorlumePackHelp, EveryCommandExplainsItselfWithExitZero) {
    const TRun all = Pack("--help");
    EXPECT_EQ(all.Code, 0);
    for (const std::string command :
         {"keygen", "pubkey", "resource", "package", "inspect", "verify", "extract", "check-release"}) {
        // Two blanks before the name and one after it match its place in the list of commands, so
        // "pack" as a part of "package" would not do.
        EXPECT_NE(all.Output.find("  " + command + " "), std::string::npos) << command;
        const TRun one = Pack(command + " --help");
        EXPECT_EQ(one.Code, 0) << command;
        // The help has to begin with the usage line of its own command; rfind with 0 looks at no
        // other place.
        EXPECT_EQ(one.Output.rfind("usage: vorlume-pack " + command + " ", 0), 0u) << one.Output;
    }
    // A call without a command ends with 2, unlike a refused input, which ends with 1 in the tests
    // above.
    EXPECT_EQ(Pack("").Code, 2);
    EXPECT_NE(Pack("pack").Output.find("unknown command pack"), std::string::npos);
}

}  // namespace
