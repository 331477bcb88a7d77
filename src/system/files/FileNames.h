#pragma once
// File names as the file system holds them: bytes. Names are UTF-8 almost
// everywhere, but a name may hold bytes that are no valid UTF-8 (copied from
// an old disk, an archive, another system); such a file must still list, open
// and save. Qt decodes those bytes to U+FFFD and cannot name the file again,
// so every path the program hands to the system goes through these two
// functions: a byte that is not part of valid UTF-8 becomes the lone low
// surrogate U+DC80 + (byte - 0x80) and turns back into that byte.
#include <QByteArray>
#include <QString>
#include <QUrl>

// The file system's bytes of a name (UTF-8, escaped bytes restored).
QByteArray EncodeFileName(const QString& name);
// A name read from the file system (a directory entry, the command line).
QString DecodeFileName(const QByteArray& bytes);

// The name's bytes as an absolute path: a relative name is taken from the
// current directory of the moment.
QByteArray AbsoluteFileName(const QString& name);
// A file URL made from the absolute name's bytes (percent-encoded), so that
// blanks, "#", "%", "?" and bytes that are no UTF-8 name the right file.
QUrl FileUrl(const QString& name);
