#include "ProgramFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include "Unit1.h"

TProgramFixture::TProgramFixture(const QStringList& args, bool showFrame)
{
    SetUi(&Ui);
    App = std::make_unique<TApplication>();
    App->Args = args;
    App->CreateForms();
    if (showFrame) {
        Form1->show();
        ProcessEvents();
    }
}

TProgramFixture::~TProgramFixture()
{
    App->DestroyForms();
    ProcessEvents();
    App.reset();
    SetUi(nullptr);
}

void TProgramFixture::ProcessEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}
