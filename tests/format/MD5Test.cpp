/*
 * Checks the digest class two ways: the static GetMD5 call against fixed hex digests, and an
 * object fed by Update in pieces and closed with Final, whose result ToHex turns into the same hex
 * text. The piecewise test takes the one-call digest as its reference, so splitting the input must
 * never change the result.
 */
#include "format/MD5.h"

#include <gtest/gtest.h>

#include <string>

// The test suite of RFC 1321, appendix A.5.
TEST(MD5, RfcTestSuite) {
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(CMD5::GetMD5(c.text), c.digest) << '"' << c.text << '"';
}

// Lengths around the padding boundaries (55, 56, 63, 64 bytes) fed in pieces
// of every size give the same digest as one piece.
TEST(MD5, PiecewiseUpdatesMatchOneShot) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += char('A' + i % 53);
    for (size_t len : {0u, 1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
        const std::string part = text.substr(0, len);
        const std::string whole = CMD5::GetMD5(part);
        for (size_t step : {1u, 3u, 31u, 64u}) {
            CMD5 md5;
            // substr clamps the last piece to what is left, so a step that does not divide len
            // ends with a shorter piece, and len 0 makes no Update call at all.
            for (size_t pos = 0; pos < len; pos += step) md5.Update(std::string_view(part).substr(pos, step));
            EXPECT_EQ(CMD5::ToHex(md5.Final()), whole) << len << " by " << step;
        }
    }
    // A known long digest: one million "a".
    CMD5 md5;
    const std::string block(1000, 'a');
    for (int i = 0; i < 1000; ++i) md5.Update(block);
    EXPECT_EQ(CMD5::ToHex(md5.Final()), "7707d6ae4e027c70eea2a935c2296f21");
    // Init after Final resets the state, so finishing with no input must give the empty-string
    // digest again.
    md5.Init();
    EXPECT_EQ(CMD5::ToHex(md5.Final()), "d41d8cd98f00b204e9800998ecf8427e");
}
