// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

class TagSource;

// Why a rule could not name a file: the file lacks what the rule needs. The file keeps its name,
// and the rename plan refuses it with this reason.
struct RuleRefusal
{
    enum class Kind : quint8 {
        None,
        MissingTag,     // `detail`: the field the file has no value for ("artist")
        UnreadableTags, // the file cannot be opened; `detail`: the system's message
        NotMusic,       // none of the formats whose tags are read
        DamagedTags,    // cut short or broken where its tags are; `detail`: the format
        NoFolders,      // the rule would put the file in other folders, which its caller cannot do
    };
    Kind kind = Kind::None;
    QString detail;

    explicit operator bool() const { return kind != Kind::None; }
};

// What a rule may know of the file whose new name it makes, besides the name the rules before it
// left: the file itself (so a rule can look inside it, only when it runs) and its place among the
// files being renamed.
struct RuleContext
{
    QStringView folder;      // the folder the file is in; empty where only a name is known
    QByteArrayView fileName; // the file's name on disk, as the system gave it
    qsizetype position = 0;  // its place among the files being renamed, from 0
    qsizetype count = 1;     // how many files are being renamed
    // Where a rule reads the file's tags; none where no file is at hand.
    const TagSource *tags = nullptr;
    // The folder's names must suit Windows (on Windows, and on FAT, exFAT and NTFS), and how its
    // file system measures a name's length against its limit.
    bool windowsNames = false;
    bool lengthInUtf16 = false;
    int maxLength = 255;
    // Where a rule that cannot name the file says why; the rules after it do not run.
    RuleRefusal *refusal = nullptr;
    // Where a rule that puts the file in other folders names them, outermost first, each made fit to
    // be a folder's name; their path starts at the folder listed. Null where the caller moves files
    // within their folders only: such a rule then refuses the file (NoFolders).
    QStringList *folders = nullptr;
    // Where a rule that reads the file's tags leaves the key of its album (AlbumKey), for a caller
    // that tells which albums end up in more than one folder. Null where none asks.
    QString *album = nullptr;
};

// One name rule with its own settings, read once: new names are made by running the rules that
// are on, in order, each on the name the one before left (see RuleList). A rule is made by its
// row in the registry (RuleRegistry.cpp).
class Rule
{
public:
    virtual ~Rule() = default;
    // The name as this rule leaves it. Taken by value, so a caller that moves its name in lets the
    // rule edit it in place.
    virtual QString apply(QString name, const RuleContext &context) const = 0;
    // How many UTF-16 units the rule may add to a name, so that a name's room is made once.
    virtual qsizetype growth() const { return 0; }
    // Whether the rule looks inside the file (its tags), so the caller knows to offer them.
    virtual bool readsFile() const { return false; }
    // Whether the rule may put the file in other folders (RuleContext::folders).
    virtual bool makesFolders() const { return false; }
};
