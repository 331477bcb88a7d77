#pragma once
// Reading and writing a document's file as a whole, on the file system's own
// names (EncodeFileName) and POSIX calls. No widget is involved: the memo
// hands bytes in and takes bytes out.
#include <QByteArray>
#include <QString>

#include <functional>

// Reports how far long work has got: `done` of `total` units. It may let the
// program handle events (to paint a progress bar), so it runs only where
// the work can stand that.
using TProgressEvent = std::function<void(qint64 done, qint64 total)>;

// The bytes of a regular file. A FIFO, device, socket or directory is never
// read (it could block for ever or never end) and gives EFOpenError, as does
// a file that cannot be opened or read; a file longer than `limit` bytes gives
// EOutOfResources, and no more than `limit` bytes are ever read. The file is
// read in blocks, `progress` told of each (bytes read of the file's size).
QByteArray ReadDocumentFile(const QString& fileName, qint64 limit, const TProgressEvent& progress = nullptr);

// The same, for callers that report failures by the system's error number:
// returns 0 with the file's bytes, else EFBIG for a file over the limit,
// EISDIR for a directory, EACCES for another file that is not regular, or
// the errno of the failure.
int ReadRegularFile(const QString& fileName, qint64 limit, QByteArray& bytes,
                    const TProgressEvent& progress = nullptr);

// Makes `bytes` the whole content of the named file, creating it if it does
// not exist; any failure gives EFCreateError. The file keeps its identity:
// where a fresh file renamed over the old one would be the same file to
// everyone (a regular file with one link, owned by the saving user, in a
// directory the user may write, its group, extended attributes and mode
// copied), the new text is written beside it and renamed over it, so a
// failed save leaves the old bytes whole; otherwise the file is written
// through in place (other links, another owner, a sticky directory), and a
// failure puts the old bytes back as far as the system lets it. A symbolic
// link stays a link: the file it points to is written. A file the user may
// not write (read-only) is not replaced. The bytes are written in blocks,
// `progress` told of each (bytes written of all).
void WriteDocumentFile(const QString& fileName, const QByteArray& bytes, const TProgressEvent& progress = nullptr);

// The same, for callers that report failures by the system's error number:
// returns 0 when written, else the errno of the failure.
int ReplaceFileContent(const QString& fileName, const QByteArray& bytes, const TProgressEvent& progress = nullptr);
