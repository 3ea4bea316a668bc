// No source file turns a number into a pointer to one of the application's
// objects: references go through load contexts and the live-object
// registry. The few casts that remain are listed with their reason.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

TEST(NoAddressDecoding, NoCastFromANumberToAnObjectPointerOutsideTheListedOnes)
{
    // File (relative to src), target type: why the cast is no decoded
    // address.
    const QSet<QString> allowed {
        // The virtual machine's stacks carry addresses of value buffers that
        // the compiled code pushed in the same run.
        QStringLiteral("kernel/compiler/XkFunction.cpp XkValue"),
        QStringLiteral("kernel/compiler/XkFunctionMixed.cpp XkValue"),
        QStringLiteral("kernel/compiler/XkLoadEmitters.cpp XkValue"),
        QStringLiteral("kernel/values/XkValueCompare.cpp XkReal"),
        // The naming functions' scope argument: a pointer that compiled code
        // pushed from a live object, never read from outside.
        QStringLiteral("kernel/compiler/XkFunctionNaming.cpp XkNamedObject"),
        // An object name keeps its language pointer packed in one word in
        // memory; the word is never written out.
        QStringLiteral("kernel/model/XkObjectName.cpp XkLocaleInfo"),
    };
    const QString root = QStringLiteral(ZARN_SOURCE_TREE);
    const QRegularExpression cast(QStringLiteral(R"(reinterpret_cast<\s*(?:const\s+)?(Xk\w+)(?:\s+const)?\s*\*\s*>)"));
    QStringList found;
    int files = 0;
    QDirIterator it(root, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        const QString relative = path.mid(root.size() + 1);
        if (relative.startsWith(QLatin1String("foundation/XkLiveRegistry.")))
            continue;
        for (auto match = cast.globalMatch(text); match.hasNext();) {
            const QString entry = relative + QLatin1Char(' ') + match.next().captured(1);
            if (!allowed.contains(entry))
                found.append(entry);
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
