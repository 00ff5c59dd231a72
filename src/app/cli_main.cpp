// velmora-cli: the rename engine without a window, for scripts and terminals.

#include "app/CliOptions.h"
#include "app/CliOutput.h"
#include "files/FileName.h"
#include "files/ListFiles.h"
#include "rules/PreviewNames.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

constexpr int exitUsage = 2;

void printError(const QString &message)
{
    std::fprintf(stderr, "velmora-cli: %s\n", message.toLocal8Bit().constData());
}

// Arguments as the system gave them: names that are not valid UTF-8 must survive unchanged.
QStringList rawArguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(FileName::decode(QByteArray(argv[i])));
    return args;
}

// JSON field for a name: "key": display text, plus "key_base64" with the exact bytes when the
// name is not valid UTF-8, so a script loses nothing.
void appendNameFields(OutputBuffer &out, const char *key, const QString &name)
{
    out.append("\"");
    out.append(key);
    out.append("\": ");
    out.append(JsonString(name));
    if (FileName::hasRawBytes(name)) {
        out.append(", \"");
        out.append(key);
        out.append("_base64\": \"");
        out.append(FileName::encode(name).toBase64());
        out.append("\"");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION_STRING));

    CliOptions options;
    QString error;
    if (!ParseCliOptions(rawArguments(argc, argv), options, error)) {
        printError(error);
        std::fprintf(stderr, "Try 'velmora-cli --help'.\n");
        return exitUsage;
    }
    if (options.help) {
        std::fputs(CliUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velmora-cli %s\n", VELMORA_VERSION_STRING);
        return 0;
    }

    ListResult listing = ListFiles(options.folder, options.filter);
    if (!listing.ok) {
        printError(listing.error);
        return exitUsage;
    }
    for (const QString &piece : listing.refusedPieces)
        printError(QStringLiteral("ignoring pattern \"%1\": a pattern may not name another folder").arg(piece));

    // Every listed file takes part, as after a fresh listing.
    for (FileEntry &entry : listing.files)
        entry.checked = true;
    const PreviewList preview = PreviewNames(listing.files, options.rules);

    OutputBuffer out(stdout);
    if (options.json) {
        out.append("{\"folder\": ");
        out.append(JsonString(QDir(options.folder).absolutePath()));
        out.append(", \"filter\": ");
        out.append(JsonString(options.filter));
        out.append(", \"entries\": [");
        for (qsizetype i = 0; i < listing.files.size(); ++i) {
            out.append(i == 0 ? "\n  {" : ",\n  {");
            appendNameFields(out, "old", listing.files.at(i).name);
            out.append(", ");
            appendNameFields(out, "new", preview.at(i));
            out.append("}");
        }
        out.append(listing.files.isEmpty() ? "]}\n" : "\n]}\n");
    } else {
        for (qsizetype i = 0; i < listing.files.size(); ++i) {
            out.append(DisplayBytes(listing.files.at(i).name));
            out.append(" -> ");
            out.append(DisplayBytes(preview.at(i)));
            out.append("\n");
        }
    }
    return 0;
}
