// MP3 files for the frame-reader tests: hand-built frame headers for exact
// cases, and real files encoded by lame from tones made by sox.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace mp3test {

inline QByteArray header(uint8_t b1, uint8_t b2, uint8_t b3) {
  QByteArray h(4, '\0');
  h[0] = char(0xFF);
  h[1] = char(b1);
  h[2] = char(b2);
  h[3] = char(b3);
  return h;
}

// MPEG-1 layer 3, 128 kbit/s, 44100 Hz, stereo, no padding: 417 bytes a frame.
inline QByteArray cbr128() { return header(0xFB, 0x90, 0x00); }

// `size` bytes: zeros with `parts` written at their offsets.
inline QByteArray image(int64_t size, const std::vector<std::pair<int64_t, QByteArray>>& parts) {
  QByteArray data(qsizetype(size), '\0');
  for (const auto& [offset, bytes] : parts) data.replace(qsizetype(offset), bytes.size(), bytes);
  return data;
}

// An ID3v2 tag as it leads a file: the 10-byte header ("ID3", `version`, 0,
// `flags`, syncsafe size), `bodySize` bytes of noise that, like a picture,
// holds frame sync patterns, and the 10-byte footer when `flags` has 0x10.
inline QByteArray id3v2Tag(int64_t bodySize, uint8_t version = 3, uint8_t flags = 0) {
  QByteArray tag("ID3", 3);
  tag += char(version);
  tag += char(0);
  tag += char(flags);
  for (int shift = 21; shift >= 0; shift -= 7) tag += char((bodySize >> shift) & 0x7F);
  uint32_t noise = 12345;
  for (int64_t i = 0; i < bodySize; ++i) {
    noise = noise * 1103515245u + 12345u;
    tag += char(i % 997 == 0 ? 0xFF : (noise >> 16) & 0xFF);  // 0xFF then anything: false syncs
  }
  if (flags & 0x10) tag += "3DI" + tag.mid(3, 7);
  return tag;
}

inline bool writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline bool haveTools() {
  return !QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty();
}

inline bool run(const QString& program, const QStringList& args, QString* output = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return ok;
}

// A tone of `seconds` at `rate` Hz and `channels`, encoded by lame with
// `lameArgs`, as `dir`/`name`. Empty on failure.
inline QString encode(const QDir& dir, const QString& name, double seconds, int rate, int channels,
                      const QStringList& lameArgs) {
  const QString wav = dir.filePath(name + QStringLiteral(".wav"));
  const QString mp3 = dir.filePath(name);
  if (!run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                                   QStringLiteral("-c"), QString::number(channels), QStringLiteral("-b"),
                                   QStringLiteral("16"), wav, QStringLiteral("synth"), QString::number(seconds),
                                   QStringLiteral("sine"), QStringLiteral("300-3000")}))
    return {};
  QStringList args = lameArgs;
  args << QStringLiteral("--quiet") << wav << mp3;
  if (!run(QStringLiteral("lame"), args)) return {};
  return mp3;
}

}  // namespace mp3test
