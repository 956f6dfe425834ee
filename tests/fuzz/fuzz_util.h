#pragma once
// Shared parts of the fuzz targets: the input as a file of the library's
// choosing, the read entry point of "lytag dump", and the audio of each format
// as its own structure defines it (independent of the library), so a write
// that changes the audio is caught.
//
// Built with clang and LYRANO_FUZZ, each target is a libFuzzer program; with
// any other build the same sources link replay_main.cpp and run the files and
// folders given on the command line (the regression folder in CTest).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// A file of that extension in the process's private folder (memory-backed
// where /dev/shm exists); the same name for every input.
QString InputFile(const QString& Extension);
void WriteBytes(const QString& Path, const QByteArray& Bytes);
QByteArray ReadBytes(const QString& Path);

// Reads the input through ReadFileTagData once per extension.
void ReadAs(const uint8_t* Data, size_t Size, const QStringList& Extensions);

// The extension whose writer the bytes are meant for, from their magic.
QString SniffExtension(const QByteArray& Bytes);

// The parts of a file that no tag write may change, by the format's own
// structure; a null array when the bytes have no such structure.
QByteArray AudioOf(const QByteArray& Bytes, const QString& Extension);

// Where the first ID3v2 tag at the start ends, and where the run of ID3v2
// tags that directly follow one another there ends (0 when there is none).
qint64 FirstId3v2TagEnd(const QByteArray& Bytes);
qint64 Id3v2TagsEnd(const QByteArray& Bytes);

// Prints the finding and aborts (libFuzzer then keeps the input).
[[noreturn]] void Fail(const char* What, const QString& Extension, const QString& Detail = QString());

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);
