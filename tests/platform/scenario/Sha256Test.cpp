/*
 * Checks SHA-256 digests first against fixed vectors, then against each other: the portable
 * rounds, chosen by the constructor's true argument, give the reference that one-shot and
 * piecewise hashing must match. The last test covers input read from a path and from an open
 * descriptor.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/scenario/Sha256.h"

namespace scenario {
namespace {

// The published test vectors: the empty input, one block, and a message whose padding spills
// into a second block.
TEST(Sha256Test, KnownDigests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sha256::Hex(c.input), c.digest) << c.input.size() << " bytes";
        Sha256 portable(true);
        portable.Update(c.input.data(), c.input.size());
        EXPECT_EQ(portable.FinalHex(), c.digest) << c.input.size() << " bytes, portable";
    }
}

// Every length around the block and padding boundaries, fed whole and in uneven pieces, digests
// the same with the processor's instructions as with the portable rounds.
TEST(Sha256Test, PiecesAndPathsAgree) {
    std::string bytes;
    // 131 is odd, so the low byte takes all 256 values before it repeats at i = 256; neighbouring
    // blocks therefore differ, and a block skipped or hashed twice changes the digest.
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 131 + 7));
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::string_view input(bytes.data(), length);
        Sha256 portable(true);
        portable.Update(input.data(), input.size());
        const std::string expected = portable.FinalHex();
        EXPECT_EQ(Sha256::Hex(input), expected) << length;
        Sha256 pieces;
        // Steps run 1, 5, 13, 29, 61, 125, 253, so pieces start at 0, 1, 6, 19, 48, 109 and 234
        // and cross the 64-byte blocks at odd places. The last piece is cut to what remains;
        // length 0 makes no Update call at all.
        for (std::size_t at = 0, step = 1; at < length; at += step, step = step * 2 + 3) {
            pieces.Update(input.data() + at, std::min(step, length - at));
        }
        EXPECT_EQ(pieces.FinalHex(), expected) << length << " in pieces";
    }
}

TEST(Sha256Test, FilesAndDescriptors) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "sha256-test.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "xxabc";
    }
    EXPECT_EQ(Sha256::FileHex(path), Sha256::Hex("xxabc"));
    int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Hashing a descriptor starts at its current offset: skipping the two x bytes leaves "abc",
    // whose known digest is expected below.
    ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);
    EXPECT_EQ(Sha256::DescriptorHex(fd),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ::close(fd);
    std::filesystem::remove(path);
    // A file that can't be opened yields no value rather than the digest of empty input.
    EXPECT_EQ(Sha256::FileHex(path), std::nullopt);
}

}  // namespace
}  // namespace scenario
