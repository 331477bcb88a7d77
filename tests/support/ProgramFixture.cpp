/*
 * Sets up the program the way main() does for one test and tears it down in reverse order, with
 * the fake modal UI installed for the whole lifetime. It also provides file helpers that open
 * files by the program's encoded names.
 */
#include "ProgramFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include "FileNames.h"
#include "Program.h"
#include "Unit1.h"

#include <fcntl.h>
#include <unistd.h>

TProgramFixture::TProgramFixture(const QStringList& args, bool showFrame, bool laterFormsAtOnce)
{
    // Installed before any window exists, so every box and dialog goes to the fake; it is removed
    // only after the application is gone.
    SetUi(&Ui);
    App = std::make_unique<TApplication>();
    App->Args = args;
    CreateForms(*App);
    if (laterFormsAtOnce)
        App->MakeLaterForms();
    if (showFrame) {
        Form1->show();
        ProcessEvents();
    }
}

TProgramFixture::~TProgramFixture()
{
    // The forms are destroyed and their deferred deletions are run before the application object
    // is released.
    App->DestroyForms();
    ProcessEvents();
    App.reset();
    SetUi(nullptr);
}

void TProgramFixture::ProcessEvents()
{
    QCoreApplication::processEvents();
    // processEvents does not run deferred deletions by itself; the second pass handles events
    // those deletions post.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// By the name's bytes, so names that are no UTF-8 work as in the program.
void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f;
    // A file that cannot be created or fully written fails the running test through QTest::qFail.
    const int fd = ::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile f;
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray("<unreadable>");
    return f.readAll();
}
