#pragma once

#include <QByteArray>
#include <QString>

// Builds the tool's output in memory, a line or an entry at a time, and writes it out in large
// pieces: a hundred thousand names should not cost a hundred thousand writes.
class OutputBuffer
{
public:
    explicit OutputBuffer(FILE *out) : m_out(out) { m_buffer.reserve(chunkSize + 4096); }
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

    void append(const QByteArray &bytes);
    void append(const char *text);
    void flush();

private:
    static constexpr qsizetype chunkSize = 1 << 16;
    FILE *m_out;
    QByteArray m_buffer;
};

// A JSON string literal for `text`, UTF-8.
QByteArray JsonString(const QString &text);
// A JSON string literal for text that is already valid UTF-8.
QByteArray JsonUtf8(const QByteArray &utf8);
// A file name for text output: as UTF-8, undecodable bytes shown as U+FFFD.
QByteArray DisplayBytes(const QString &name);
// The same from the name's exact bytes and its text form: the bytes themselves when they are valid
// UTF-8, which spares a conversion per name in large batches.
QByteArray DisplayBytes(const QByteArray &raw, const QString &name);
