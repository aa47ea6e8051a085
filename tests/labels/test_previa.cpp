// The label preview: the picture drawn from the generator's own files, checked against the
// positions its EPL2 lines name.

#include "labels/EstGeraEtiquetas.h"
#include "labels/EtqPrevia.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool Escuro(const QImage& img, int x, int y) {
  return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
}

int EscurosEm(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += Escuro(img, x, y) ? 1 : 0;
  return n;
}

// The label files of a run of labels (customer 28: no printer reset), written and not sent.
QStringList GeraArquivos(const QString& pasta, const QList<QStringList>& etiquetas) {
  TEtqSistema sistema(TEtqOpcoes{pasta, TEtqEnvio::Nenhum});
  TEstGeraEtiquetas gerador(28, &sistema);
  for (const QStringList& e : etiquetas)
    gerador.AdicionaEtiqueta(e[0], e[1], e[2], e[3], e[4], e[5].toLongLong());
  gerador.GeraEtiqueta(QStringLiteral("impressora"));
  QStringList caminhos;
  const QDir dir(sistema.PastaEtiquetas());
  for (const QString& nome : dir.entryList({QStringLiteral("*-???.TXT")}, QDir::Files, QDir::Name))
    caminhos << dir.filePath(nome);
  return caminhos;
}

struct TLinhaEpl2 {
  bool barras = false;
  int x = 0, y = 0;
  QString dado;
};

// The A and B lines of a file, read here on their own (not by the preview's reader).
QList<TLinhaEpl2> LinhasEpl2(const QString& caminho) {
  QFile f(caminho);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  static const QRegularExpression re(QStringLiteral("^([AB])(\\d+),(\\d+),[^\"]*\"(.*)\"$"));
  QList<TLinhaEpl2> linhas;
  for (const QByteArray& bruto : f.readAll().split('\n')) {
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(bruto.trimmed()));
    if (!m.hasMatch()) continue;
    QString dado = m.captured(4);
    dado.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    linhas.append({m.captured(1) == u'B', m.captured(2).toInt(), m.captured(3).toInt(), dado});
  }
  return linhas;
}

TEST(PreviaEtiquetas, TextsAndBarcodesLieWhereTheEpl2LinesPutThem) {
  QTemporaryDir tmp;
  QList<QStringList> etiquetas;
  for (int k = 0; k < 4; ++k)
    etiquetas << QStringList{k == 1 ? QStringLiteral("SORO \"A\"") : QStringLiteral("GAZE %1").arg(k),
                             QStringLiteral("PACOTE"), QStringLiteral("MARIA"), QStringLiteral("LX1/V052027"),
                             QStringLiteral("FABRICANTE"), QString::number(1000 + k)};
  const QStringList arquivos = GeraArquivos(tmp.path(), etiquetas);
  ASSERT_EQ(arquivos.size(), 1);

  TEtqPrevia previa;
  ASSERT_EQ(previa.AdicionaArquivos(arquivos), QString());
  ASSERT_EQ(previa.Paginas(), 2);  // three labels a row: the fourth starts the second row

  const QList<TLinhaEpl2> linhas = LinhasEpl2(arquivos[0]);
  ASSERT_EQ(linhas.size(), 24);
  QList<QImage> paginas;
  for (int i = 0; i < previa.Paginas(); ++i) paginas << previa.Imagem(i);
  int textos = 0;
  for (const TLinhaEpl2& l : linhas) {
    const QImage& img = paginas[l.y / TEtqPrevia::kAlturaLinha];
    const int y = l.y % TEtqPrevia::kAlturaLinha;
    const std::string onde = QStringLiteral("%1 em %2,%3").arg(l.dado).arg(l.x).arg(l.y).toStdString();
    if (!l.barras) {
      ++textos;
      const int largura = 8 * static_cast<int>(l.dado.size());
      EXPECT_GT(EscurosEm(img, QRect(l.x, y, largura, 12)), 2 * l.dado.size()) << onde;
      // Nothing to the right of the text inside its label column, nor left of it.
      EXPECT_EQ(EscurosEm(img, QRect(l.x + largura + 2, y, 40, 12)), 0) << onde;
      EXPECT_EQ(EscurosEm(img, QRect(l.x - 20, y, 18, 12)), 0) << onde;
      continue;
    }
    // Code 128 of four digits: start C, two pairs, check, stop = 57 modules of 2 dots.
    const int meio = y + 10;
    int esquerda = -1, direita = -1;
    for (int x = l.x - 30; x < l.x + 200; ++x)
      if (Escuro(img, x, meio)) {
        if (esquerda < 0) esquerda = x;
        direita = x;
      }
    EXPECT_EQ(esquerda, l.x) << onde;
    EXPECT_EQ(direita, l.x + 113) << onde;
    EXPECT_TRUE(Escuro(img, l.x, y) && Escuro(img, l.x, y + 19)) << onde;
    EXPECT_FALSE(Escuro(img, l.x, y - 1) || Escuro(img, l.x, y + 20)) << onde;
    // The human-readable number under the bars.
    EXPECT_GT(EscurosEm(img, QRect(l.x, y + 22, 114, 12)), 8) << onde;
  }
  EXPECT_EQ(textos, 20);

  // The quote of the data is one character of the text again.
  const TEtqItemPrevia& soro = previa.Pagina(0).itens[6];
  EXPECT_EQ(soro.dado, QStringLiteral("SORO \"A\""));
  EXPECT_EQ(soro.caixa, QRect(319, 0, 64, 12));
  // Nothing is drawn between the rows' labels: the page below the human-readable line is paper.
  EXPECT_EQ(EscurosEm(paginas[1], QRect(0, 100, TEtqPrevia::kLargura, 44)), 0);
  EXPECT_EQ(EscurosEm(paginas[1], QRect(300, 0, 531, 144)), 0);  // one label on the second row
}

TEST(PreviaEtiquetas, PdfHasOnePageARow) {
  QTemporaryDir tmp;
  QList<QStringList> etiquetas;
  for (int k = 0; k < 7; ++k)
    etiquetas << QStringList{QStringLiteral("GAZE"), QStringLiteral("PACOTE"), QStringLiteral("MARIA"),
                             QStringLiteral("L1/V0127"), QStringLiteral("FAB"), QString::number(200 + k)};
  TEtqPrevia previa;
  ASSERT_EQ(previa.AdicionaArquivos(GeraArquivos(tmp.path(), etiquetas)), QString());
  const QString pdf = tmp.filePath(QStringLiteral("etiquetas.pdf"));
  ASSERT_EQ(previa.GravaPdf(pdf), QString());
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);

  EXPECT_EQ(TEtqPrevia().GravaPdf(pdf), QStringLiteral("Nenhuma etiqueta para gravar."));
  EXPECT_FALSE(previa.GravaPdf(tmp.filePath(QStringLiteral("sem/pasta/e.pdf"))).isEmpty());
}

TEST(PreviaEtiquetas, LinesItCannotReadAreRefusedWithTheirNumber) {
  const struct {
    const char* linha;
    const char* motivo;
  } casos[] = {
      {"A64,0,0,1,1,1,N,GAZE", "dado sem aspas"},
      {"A64,0,0,1,1,N,\"GAZE\"", "6 campos em vez de 7"},
      {"B64,0,0,1,2,6,20,B,\"\"", "não pôde ser gerado"},
      {"Ax4,0,0,1,1,1,N,\"GAZE\"", "campo 1 inválido"},
  };
  for (const auto& c : casos) {
    TEtqPrevia previa;
    const QByteArray arquivo = QByteArray("N\r\nA64,0,0,1,1,1,N,\"OK\"\r\n") + c.linha + "\r\nP1\r\n";
    const QString erro = previa.AdicionaArquivo(arquivo);
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Linha 3 do arquivo de etiquetas: "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << erro.toStdString();
    EXPECT_EQ(previa.Paginas(), 0) << c.linha;
  }
}

}  // namespace
