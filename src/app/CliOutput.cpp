#include "app/CliOutput.h"

#include "files/FileName.h"

#include <cstdio>

void OutputBuffer::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    if (m_buffer.size() >= chunkSize)
        flush();
}

void OutputBuffer::append(const char *text)
{
    m_buffer.append(text);
    if (m_buffer.size() >= chunkSize)
        flush();
}

void OutputBuffer::flush()
{
    if (!m_buffer.isEmpty())
        std::fwrite(m_buffer.constData(), 1, static_cast<size_t>(m_buffer.size()), m_out);
    m_buffer.clear();
    std::fflush(m_out);
}

QByteArray JsonString(const QString &text)
{
    return JsonUtf8(FileName::display(text).toUtf8());
}

QByteArray JsonUtf8(const QByteArray &utf8)
{
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (u < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                out.append(escaped);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
    return out;
}

QByteArray DisplayBytes(const QString &name)
{
    return FileName::hasRawBytes(name) ? FileName::display(name).toUtf8() : name.toUtf8();
}

QByteArray DisplayBytes(const QByteArray &raw, const QString &name)
{
    return FileName::isValidUtf8(raw) ? raw : DisplayBytes(name);
}
