// The voice files: WAV and AMR as written and read, the conversions through
// the real codec, and files that must fail without leaving a target.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chat/voice/VoiceFiles.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AmrCodec.h"

namespace {

namespace fs = std::filesystem;

// Low byte first, as RIFF wants it; bits above the sixteenth are dropped.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Each byte goes through unsigned char first, because a plain char of 0x80 or more could be
// sign-extended and spoil the higher bytes. The caller must make sure that four bytes exist from
// `at`.
std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// A sine at 8000 samples a second, peaking at 8000. That leaves headroom in 16 bits: the stereo
// case adds 20000 and still stays at or below 28000.
std::vector<std::int16_t> tone(std::size_t count, double hz = 440) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] =
        static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / 8000));
  }
  return samples;
}

// An ordinary WAV file (16-byte format chunk), as a recorder writes it, with
// `extra` chunks before "data".
std::string wave(const std::string& sampleBytes, int channels = 1, int bits = 16,
                 const std::string& extra = {}) {
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, before extra chunks and samples.
  put32(out, static_cast<std::uint32_t>(36 + extra.size() + sampleBytes.size()));
  out += "WAVEfmt ";
  put32(out, 16);
  // Format tag 1 means plain PCM.
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(channels));
  put32(out, 8000);
  // Bytes per second, then bytes per sample group: 16-bit stereo gives 32000 and 4, 8-bit mono
  // gives 8000 and 1.
  put32(out, static_cast<std::uint32_t>(8000 * channels * bits / 8));
  put16(out, static_cast<std::uint32_t>(channels * bits / 8));
  put16(out, static_cast<std::uint32_t>(bits));
  out += extra;
  out += "data";
  put32(out, static_cast<std::uint32_t>(sampleBytes.size()));
  return out + sampleBytes;
}

// The cast keeps the two's complement bits, so -1 becomes FF FF. The result can be compared
// directly with the data part of a WAV file.
std::string pcm(const std::vector<std::int16_t>& samples) {
  std::string out;
  for (auto s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

// Every 32-byte frame after the magic, decoded by the codec itself.
std::vector<std::int16_t> decodeDirectly(const std::string& amr) {
  // One decoder serves the whole file, because AMR decoding carries state from frame to frame; a
  // new one for each frame would give different samples.
  platform::media::AmrDecoder decoder;
  std::vector<std::int16_t> samples;
  // Starts behind the 6-byte magic and stops before an incomplete last frame.
  for (std::size_t at = 6; at + 32 <= amr.size(); at += 32) {
    std::array<std::uint8_t, platform::media::kAmrMaxFrameBytes> frame{};
    for (std::size_t i = 0; i < 32; ++i) frame[i] = static_cast<std::uint8_t>(amr[at + i]);
    // The vector grows first and the pointer to its last frame is taken afterwards, since resize
    // may move the storage.
    samples.resize(samples.size() + platform::media::kAmrFrameSamples);
    decoder.decode(frame, samples.data() + samples.size() - platform::media::kAmrFrameSamples);
  }
  return samples;
}

// The size is passed apart from the body so that a test can declare a length the body does not
// have.
std::string chunk(const std::string& id, std::uint32_t size, const std::string& body) {
  std::string out = id;
  put32(out, size);
  return out + body;
}

class VoiceFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // A home with Chinese characters: paths travel as the file system's bytes.
    dir = platform::AppFolders::tmp() / "语音 测试";
    // The folder name is fixed, so leftovers of an earlier run go first; they could otherwise pass
    // for a conversion's output.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  fs::path write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is handed to a converter.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  static std::string read(const fs::path& path) {
    std::string bytes;
    platform::readFile(path, bytes);
    return bytes;
  }
  fs::path dir;
};

}  // namespace

TEST_F(VoiceFilesTest, ARecordingBecomesAmrAndBackWithTheSizesOfTheFormat) {
  struct Case {
    std::size_t samples;
    std::size_t frames;
  };
  // A frame holds 160 samples and a remainder is dropped: 8000 / 160 = 50, 8100 leaves 100 samples
  // over and still gives 50, and 159 does not fill one frame.
  for (const Case& c : {Case{8000, 50}, Case{8100, 50}, Case{159, 0}}) {
    SCOPED_TRACE(c.samples);
    const auto wav = write("in.wav", wave(pcm(tone(c.samples))));
    const auto amr = dir / "录音.amr";
    EXPECT_EQ(voice::encodeWaveFileToAmrFile(wav, amr, 1, 16), c.frames);
    // The two layers report differently: the voice functions return the number of frames, the
    // converter returns 0 for success and 1 for failure.
    EXPECT_EQ(VQVoiceConverter::wavToAmr(wav, amr), c.frames ? 0 : 1);
    if (c.frames == 0) {
      EXPECT_FALSE(fs::exists(amr)) << "a failed conversion leaves no target";
      continue;
    }
    const std::string bytes = read(amr);
    // For 50 frames this is 6 + 50 * 32 = 1606 bytes.
    ASSERT_EQ(bytes.size(), 6 + c.frames * 32);
    EXPECT_EQ(bytes.substr(0, 6), "#!AMR\n");
    // Every frame must open with the same header byte: 0x3C is 7 << 3 | 4, frame type 7 with the
    // quality bit set.
    for (std::size_t f = 0; f < c.frames; ++f)
      EXPECT_EQ(static_cast<unsigned char>(bytes[6 + 32 * f]), 0x3C);
    EXPECT_EQ(VQVoiceConverter::isAMRFile(amr), 1);
    EXPECT_EQ(VQVoiceConverter::isAMRFile(wav), 0);

    const auto back = dir / "回放.wav";
    EXPECT_EQ(voice::decodeAmrFileToWaveFile(amr, back), c.frames);
    EXPECT_EQ(VQVoiceConverter::amrToWav(amr, back), 0);
    const std::string decoded = read(back);
    // The written header is 48 bytes, not 44, because its format chunk has 20 bytes: 12 + 8 + 20 +
    // 8. Each frame adds 160 samples of 2 bytes, which is 320.
    ASSERT_EQ(decoded.size(), 48 + c.frames * 320);
    // The offsets follow from that header: 4 holds the RIFF size (48 - 8 = 40 plus the samples),
    // 16 the format chunk's size and 44 the data size.
    EXPECT_EQ(le32(decoded, 4), 40 + c.frames * 320);
    EXPECT_EQ(le32(decoded, 16), 20u);
    EXPECT_EQ(le32(decoded, 44), c.frames * 320);
    // The samples are the codec's own output for these frames, in order, so
    // a conversion that wrote silence or dropped a frame would show here.
    EXPECT_EQ(decoded.substr(48), pcm(decodeDirectly(bytes)));
    // The written WAV reads back as it was written.
    std::string again;
    EXPECT_EQ(voice::encodeWaveToAmr(decoded, 1, 16, again), c.frames);
  }
  EXPECT_EQ(VQVoiceConverter::isAMRFile(dir / "missing.amr"), 0);
  EXPECT_EQ(VQVoiceConverter::isMP3File(write("a.mp3", "ID3\x03")), 1);
}

TEST_F(VoiceFilesTest, InputShapesConvertAsTheirMonoEquivalent) {
  const auto mono = tone(1600);
  // 1600 samples make exactly 10 frames, so no remainder blurs the byte-for-byte comparisons
  // below.
  std::string reference;
  ASSERT_EQ(voice::encodeWaveToAmr(wave(pcm(mono)), 1, 16, reference), 10u);

  // Chunks before "data" are skipped by their declared sizes, an odd size
  // included: the reader walks by the size itself, with no pad byte.
  for (const auto& [name, extra] :
       {std::pair{"list", chunk("LIST", 4, "INFO")},
        std::pair{"list and odd filler", chunk("LIST", 4, "INFO") + chunk("fill", 3, "abc")}}) {
    SCOPED_TRACE(name);
    std::string withChunks;
    EXPECT_EQ(voice::encodeWaveToAmr(wave(pcm(mono), 1, 16, extra), 1, 16, withChunks), 10u);
    EXPECT_EQ(withChunks, reference);
  }

  // 8-bit: (b - 128) x 256.
  std::string bytes8;
  std::vector<std::int16_t> from8;
  for (std::size_t i = 0; i < 1600; ++i) {
    // The division leaves at most 31 either way, so b stays between 97 and 159 and fits a byte.
    const auto b = static_cast<unsigned char>(128 + mono[i] / 256);
    bytes8 += static_cast<char>(b);
    // Built from b and not from mono, so that the precision lost in going to 8 bits is the same on
    // both sides.
    from8.push_back(static_cast<std::int16_t>((b - 128) * 256));
  }
  std::string out8, expected8;
  voice::encodeWaveToAmr(wave(bytes8, 1, 8), 1, 8, out8);
  voice::encodeWaveToAmr(wave(pcm(from8)), 1, 16, expected8);
  EXPECT_EQ(out8, expected8);

  // Stereo 16-bit: the pair's sum halved, with no wrap-around.
  std::vector<std::int16_t> stereo, halved;
  for (std::size_t i = 0; i < 1600; ++i) {
    // The sum runs from about 42000 to 58000, beyond the 32767 of a 16-bit sample, while its half
    // fits again. Adding in 16 bits would wrap to a negative value and change the output.
    const std::int16_t left = 30000, right = static_cast<std::int16_t>(mono[i] + 20000);
    stereo.push_back(left);
    stereo.push_back(right);
    halved.push_back(static_cast<std::int16_t>((left + right) / 2));
  }
  std::string outStereo, expectedStereo;
  // 1600 pairs still make 10 frames; 20 would mean that the channels were read as one long mono
  // track.
  EXPECT_EQ(voice::encodeWaveToAmr(wave(pcm(stereo), 2, 16), 2, 16, outStereo), 10u);
  voice::encodeWaveToAmr(wave(pcm(halved)), 1, 16, expectedStereo);
  EXPECT_EQ(outStereo, expectedStereo);
}

TEST_F(VoiceFilesTest, DamagedFilesFailAndLeaveNoTarget) {
  std::string good;
  ASSERT_EQ(voice::encodeWaveToAmr(wave(pcm(tone(1600))), 1, 16, good), 10u);
  // The good file has 326 bytes. Without the last 5, the tenth frame has only 27 of its 32, so
  // nine frames remain.
  std::string cut = good.substr(0, good.size() - 5);
  std::string odd = good;
  // Offset 6 is the first frame's header byte, right behind the magic.
  odd[6] = static_cast<char>(15 << 3 | 4);  // no-data frame type first
  // 38 is 6 + 32, the end of the first frame. The decoder has to pass over the three stray bytes
  // to find the next header and still deliver all ten frames.
  std::string between = good.substr(0, 38) + "xyz" + good.substr(38);

  struct Case {
    std::string name;
    std::string amr;
    std::size_t frames;
  };
  // Where the cut falls matters: a cut last frame is not counted, but a first frame with only 4 of
  // its 32 bytes still counts as one and produces a file.
  for (const Case& c :
       {Case{"cut last frame", cut, 9}, Case{"bytes between frames", between, 10},
        Case{"magic only", "#!AMR\n", 0}, Case{"type 15 first", odd, 0},
        Case{"no magic", "RIFF....", 0}, Case{"first frame cut", good.substr(0, 10), 1}}) {
    SCOPED_TRACE(c.name);
    const auto amr = write("in.amr", c.amr);
    const auto wav = dir / "out.wav";
    // An old target is put in place first, so its absence afterwards shows that the failed
    // conversion removed it, not merely that it wrote nothing.
    write("out.wav", "stale");
    EXPECT_EQ(voice::decodeAmrFileToWaveFile(amr, wav), c.frames);
    EXPECT_EQ(fs::exists(wav), c.frames > 0);
    if (c.frames) {
      EXPECT_EQ(fs::file_size(wav), 48 + c.frames * 320);
    }
  }

  const std::string samples = pcm(tone(800));
  // As a signed 32-bit number this size is -16, which would send a walk over the chunks backwards;
  // the next one is the largest positive value and points far past the end.
  std::string negative = wave(samples, 1, 16, chunk("junk", 0xFFFFFFF0u, ""));
  std::string huge = wave(samples, 1, 16, chunk("junk", 0x7FFFFFFFu, "abcd"));
  // The first 36 bytes are the RIFF header and the format chunk, so the data header is cut off and
  // the walk ends without finding samples.
  std::string noData = wave("", 1, 16).substr(0, 36) + chunk("LIST", 4, "INFO");
  for (const auto& [name, bytes] :
       {std::pair{"negative chunk size", negative}, std::pair{"huge chunk size", huge},
        std::pair{"no data chunk", noData}, std::pair{"too short", std::string("RIFF")}}) {
    SCOPED_TRACE(name);
    const auto wav = write("in.wav", bytes);
    const auto amr = dir / "out.amr";
    write("out.amr", "stale");
    EXPECT_EQ(VQVoiceConverter::wavToAmr(wav, amr), 1);
    EXPECT_FALSE(fs::exists(amr));
  }
  EXPECT_EQ(VQVoiceConverter::wavToAmr(dir / "missing.wav", dir / "x.amr"), 1);
  EXPECT_EQ(VQVoiceConverter::amrToWav(dir / "missing.amr", dir / "x.wav"), 1);
}
