# The sources the reply fuzzer compiles: the request layer's pure reply road
# and the two platform files it calls. Shared by the clang fuzz build and the
# normal build's corpus replay, so a file that moves breaks the normal build
# first.
set(TALVENOR_REPLY_FUZZ_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ReplyFuzzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/net/TLReplyParsing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/net/TLURICode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/net/NSDataBase64Additions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/platform/foundation/Base64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/platform/foundation/Markup.cpp)

# The voice fuzzer: the WAV and AMR readers over bytes and the codec.
set(TALVENOR_VOICE_FUZZ_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/VoiceFuzzer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/chat/voice/VoiceFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/platform/media/AmrCodec.cpp)
