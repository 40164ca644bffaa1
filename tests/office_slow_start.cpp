// The window with an office that is slow to start (a busy or cold machine),
// against the real LibreOffice behind a wrapper that waits before it starts.
#include "RunWait.h"
#include "TestContext.h"
#include "core/TaskThread.h"
#include "gui/Form1.h"
#include "office/uno/CreateOfficeBridge.h"
#include "office_bridge_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tess;
using namespace tess::test;

namespace {

// A program folder like the office's own, whose soffice.bin waits `seconds`
// before it becomes the real one (same process: it is ended by its id).
QString slowOfficeFolder(const QString& folder, int seconds) {
    return officeFolderWith(folder, QString("#!/bin/sh\nsleep %1\nexec %2/soffice.bin \"$@\"\n")
                                        .arg(seconds)
                                        .arg(realOfficeFolder())
                                        .toUtf8());
}

} // namespace

TEST(SlowOfficeStart, AnOfficeThatTakesTwelveSecondsEndsInTheWindowWithNoErrorBox) {
    QTemporaryDir root;
    qputenv("TESSALINE_SOFFICE", slowOfficeFolder(root.filePath("office"), 12).toUtf8());
    qunsetenv("TESSALINE_OFFICE_START_DEADLINE"); // the default deadline
    TaskThread officeThread;
    std::unique_ptr<OfficeBridge> office;
    officeThread.call([&] { office = createOfficeBridge(); });
    qunsetenv("TESSALINE_SOFFICE");

    TestContext t;
    AppContext context = t.context(office.get());
    context.officeThread = &officeThread;
    {
        Form1 form(context);
        ASSERT_TRUE(form.formLoad());
        EXPECT_TRUE(t.dialogs.calls().isEmpty());

        // A run goes through with the office that came up.
        const QString input = root.filePath("fruit.fods");
        writeFlatSpreadsheet(input, {{"apple", "pear"}});
        const QString out = root.filePath("out");
        QDir().mkpath(out);
        form.fileList().append(input);
        form.findChild<QPlainTextEdit*>("Text1")->setPlainText("apple");
        form.findChild<QPlainTextEdit*>("Text2")->setPlainText("plum");
        form.findChild<QLineEdit*>("Text3")->setText(out);
        t.dialogs.expectMessage();
        startAndWaitForRun(form);
        EXPECT_EQ(t.dialogs.messageTexts(), QStringList{"Done.\r\n\r\n1 cell changed in 1 file."});
        EXPECT_EQ(sheetTexts(out + "/fruit.ods"), (QList<QStringList>{{"plum", "pear"}}));
    }
    officeThread.call([&] { office.reset(); });
}
