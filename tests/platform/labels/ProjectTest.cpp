#include "platform/base/AppError.h"
#include "platform/labels/Designer.h"
#include "platform/labels/Project.h"
#include "platform/labels/ProjectLookup.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtr::labels;

namespace {

Project everyKind()
{
    Project p;
    p.media = Media{PaperUser, 100, 150, 62.5, 29, 1, 1, 1.5, 2, 0.5, 3};
    LabelObject t;
    t.kind = ObjectKind::Text;
    t.box = QRectF(1, 2, 50, 6.5);
    t.textTemplate = "{Artikelname} {{neu}}";
    t.fontFace = "DejaVu Serif";
    t.fontSize = 12.5;
    t.bold = true;
    t.italic = true;
    t.align = Align::Right;
    t.wrap = true;
    LabelObject b;
    b.kind = ObjectKind::Barcode;
    b.box = QRectF(1, 10, 40, 15);
    b.variable = "Barcode";
    b.symbology = Symbology::Code39;
    b.humanReadable = false;
    LabelObject l;
    l.kind = ObjectKind::Line;
    l.box = QRectF(0, 28, 62.5, -3);
    l.lineWidth = 0.25;
    LabelObject f;
    f.kind = ObjectKind::Frame;
    f.box = QRectF(0.5, 0.5, 61.5, 28);
    f.lineWidth = 0.5;
    LabelObject pic;
    pic.kind = ObjectKind::Picture;
    pic.box = QRectF(45, 1, 15, 10);
    pic.picture = QImage(4, 3, QImage::Format_ARGB32);
    pic.picture.fill(QColor(200, 30, 40));
    p.objects = {t, b, l, f, pic};
    return p;
}

QByteArray withMember(const Project &p, const char *key, const QJsonValue &value)
{
    QJsonObject o = QJsonDocument::fromJson(ProjectFormat::serialize(p)).object();
    o.insert(QLatin1String(key), value);
    return QJsonDocument(o).toJson();
}

int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vtr::AppError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(ProjectFormat, EveryObjectKindIsWrittenAndReadBackUnchanged)
{
    QTemporaryDir dir;
    const Project p = everyKind();
    const QString path = dir.filePath("Warenetikett.lbl");
    ProjectFormat::write(path, p);
    const Project back = ProjectFormat::read(path);
    EXPECT_TRUE(back == p);
    EXPECT_EQ(ProjectFormat::serialize(back), ProjectFormat::serialize(p));
    EXPECT_TRUE(vtr::test::readFileBytes(path).contains("\"format\": \"VTRNTLRA-Etikettvorlage\""));
}

TEST(ProjectFormat, RefusesMalformedNewerAndMissingFilesWhole)
{
    const Project p = everyKind();
    QByteArray truncated = ProjectFormat::serialize(p);
    truncated.chop(20);
    QJsonObject noBox = QJsonDocument::fromJson(ProjectFormat::serialize(p)).object();
    {
        QJsonArray objs = noBox["objects"].toArray();
        QJsonObject first = objs[0].toObject();
        first.remove("box");
        objs[0] = first;
        noBox["objects"] = objs;
    }
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "kein json"},
        {"cut off", truncated},
        {"newer version", withMember(p, "version", 2)},
        {"other format", withMember(p, "format", "VTRNTLRA-Druckvorlage")},
        {"object without its box", QJsonDocument(noBox).toJson()},
        {"unknown paper", [&] {
             QJsonObject o = QJsonDocument::fromJson(ProjectFormat::serialize(p)).object();
             QJsonObject m = o["media"].toObject();
             m["paper"] = 11;
             o["media"] = m;
             return QJsonDocument(o).toJson();
         }()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { ProjectFormat::parse(c.bytes); }), ErrBadFileFormat) << c.what;

    QTemporaryDir dir;
    EXPECT_EQ(errorOf([&] { ProjectFormat::read(dir.filePath("fehlt.lbl")); }), ErrProjectNotFound);
}

TEST(ProjectLookup, FindsAFileWhateverItsLetterCaseAndTheDesignerSavesOverIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(vtr::test::writeFileBytes(dir.filePath("KundenKarte.lbl"), ProjectFormat::serialize(Project{})));
    EXPECT_EQ(findProjectFile(dir.path(), "Kundenkarte.lbl"), dir.filePath("KundenKarte.lbl"));
    EXPECT_EQ(findProjectFile(dir.path() + "/", "KUNDENKARTE.LBL"), QDir(dir.path() + "/").filePath("KundenKarte.lbl"));
    EXPECT_EQ(findProjectPath(dir.filePath("kundenkarte.lbl")), dir.filePath("KundenKarte.lbl"));
    EXPECT_TRUE(findProjectFile(dir.path(), "Adressetikett.lbl").isEmpty());
    EXPECT_TRUE(findProjectFile(dir.path() + "/fehlt", "KundenKarte.lbl").isEmpty());
}

TEST(DefaultProject, A4SheetWithTheFirstBarcodeAndTwoTextVariables)
{
    VariableSet vars;
    vars.define("Kunden-Nr", "10025", VariableType::Text);
    vars.define("Rabatt", "10", VariableType::Numeric);
    vars.define("Barcode", "10025", VariableType::Barcode);
    vars.define("Name_1", "Müller", VariableType::Text);
    vars.define("Ort", "Bonn", VariableType::Text);
    const Project p = defaultProject(vars);
    EXPECT_EQ(p.media.paperCode, PaperA4);
    EXPECT_EQ(p.media.columns, 3);
    EXPECT_EQ(p.media.rows, 8);
    EXPECT_DOUBLE_EQ(p.media.labelWidth, 70);
    EXPECT_DOUBLE_EQ(p.media.labelHeight, 37);
    ASSERT_EQ(p.objects.size(), 3u);
    EXPECT_EQ(p.objects[0].textTemplate, "{Kunden-Nr}");
    EXPECT_EQ(p.objects[1].textTemplate, "{Name_1}");
    EXPECT_EQ(p.objects[2].kind, ObjectKind::Barcode);
    EXPECT_EQ(p.objects[2].variable, "Barcode");
    for (const LabelObject &o : p.objects)
        EXPECT_TRUE(QRectF(0, 0, 70, 37).contains(o.box)) << o.box.x() << "," << o.box.y();
}
