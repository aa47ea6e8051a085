/*
 * Turns the bytes of label files into pages of positioned items and draws them to a painter, an
 * image or a PDF. Reading takes each "A" or "B" line apart, works out its boxes in dots and files
 * it under the row of labels its vertical position falls in. Drawing uses those stored boxes, so a
 * barcode is encoded once, while its file is read. Drawing is const but still fills the cache of
 * text pictures in FImagens.
 */
#include "EtqPrevia.h"

#include <zint.h>

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kEspacoLegenda = 2;  // dots between the bars and their human-readable line

struct TComando {
  char letra = 0;
  QList<int> campos;
  QString dado;
};

// "A64,12,0,1,1,1,N,"DATA"": the letter, the numeric fields (a letter field such as N or B
// counts as -1), and the quoted data with \" and \\ taken back to one character.
QString LeComando(const QString& linha, int camposEsperados, TComando& c) {
  c.letra = static_cast<char>(linha[0].unicode());
  const qsizetype aspas = linha.indexOf(u'"');
  // The first quote opens the data and the line must end in a second one; the last test refuses a
  // line whose only quote is its final character.
  if (aspas < 0 || !linha.endsWith(u'"') || aspas == linha.size() - 1)
    return QStringLiteral("dado sem aspas");
  // For A64,12,0,1,1,1,N,"DATA" this splits 64,12,0,1,1,1,N, into eight pieces, the last one
  // empty: seven fields.
  const QStringList campos = linha.mid(1, aspas - 1).split(u',');
  // The fields end in a comma before the quote: the last piece is empty.
  if (campos.size() != camposEsperados + 1 || !campos.last().isEmpty())
    return QStringLiteral("%1 campos em vez de %2").arg(campos.size() - 1).arg(camposEsperados);
  for (qsizetype i = 0; i + 1 < campos.size(); ++i) {
    bool ok = false;
    const int v = campos[i].toInt(&ok);
    if (ok) {
      c.campos << v;
    } else if (campos[i].size() == 1 && campos[i][0].isLetter()) {
      c.campos << -1;
    } else {
      return QStringLiteral("campo %1 inválido (\"%2\")").arg(i + 1).arg(campos[i]);
    }
  }
  const QStringView dentro = QStringView(linha).sliced(aspas + 1, linha.size() - aspas - 2);
  for (qsizetype i = 0; i < dentro.size(); ++i) {
    // The character after a backslash is taken as it is, so an escaped backslash does not escape
    // what follows it; a backslash at the very end stays.
    if (dentro[i] == u'\\' && i + 1 < dentro.size()) ++i;
    c.dado += dentro[i];
  }
  return {};
}

// The bars of a Code 128 symbol of dado, in modules from the left; empty text on success.
QString BarrasCode128(const QString& dado, QList<QPair<double, double>>& barras) {
  // The symbol owns its rectangles and is freed on every return, so the bars are copied out below.
  const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
  if (!s) return QStringLiteral("sem memória para o código de barras");
  s->symbology = BARCODE_CODE128;
  s->show_hrt = 0;
  s->whitespace_width = 0;
  s->border_width = 0;
  s->scale = 1.0f;
  const QByteArray bytes = dado.toLatin1();
  const int r = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                  static_cast<int>(bytes.size()), 0);
  if (r >= ZINT_ERROR || !s->vector || s->width <= 0)
    return QStringLiteral("código de barras \"%1\" não pôde ser gerado: %2").arg(dado, QString::fromLatin1(s->errtxt));
  // A vector 202 units wide for 101 modules gives 2 units a module, so a bar at x = 22 starts at
  // module 11. The width test above rules out a division by zero.
  const double porModulo = s->vector->width / s->width;  // vector units of one module
  for (const zint_vector_rect* q = s->vector->rectangles; q; q = q->next)
    barras.append({q->x / porModulo, q->width / porModulo});
  return {};
}

// A monospaced font of the height of font 1, its characters spaced to font 1's cells.
const QFont& FonteEtiqueta() {
  static const QFont fonte = [] {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(TEtqPrevia::kAlturaFonte);
    const qreal avanco = QFontMetricsF(f).horizontalAdvance(u'M');
    // If "M" advances 7.2 pixels, 0.8 is added after each character, so n characters span 8n dots,
    // the width DesenhaTexto counts on.
    f.setLetterSpacing(QFont::AbsoluteSpacing, TEtqPrevia::kLarguraFonte - avanco);
    return f;
  }();
  return fonte;
}

// Where a line of the font starts above its box, so that the glyphs sit centred in it.
qreal TopoDoTexto() {
  static const qreal topo = (TEtqPrevia::kAlturaFonte - QFontMetricsF(FonteEtiqueta()).height()) / 2;
  return topo;
}

}  // namespace

// The text drawn into its box. On a picture at one pixel a dot, a text met again (the texts of
// a run repeat from label to label) is copied from its first drawing. A box larger than the
// cells (multipliers above 1) stretches the font.
void TEtqPrevia::DesenhaTexto(QPainter& p, const QRect& caixa, const QString& texto) const {
  // Also keeps colunas, a divisor below, from being 0.
  if (texto.isEmpty()) return;
  const int colunas = kLarguraFonte * static_cast<int>(texto.size());
  const QPointF linha(0, TopoDoTexto() + QFontMetricsF(p.font()).ascent());
  if (caixa.width() != colunas || caixa.height() != kAlturaFonte) {
    p.save();
    p.translate(caixa.left(), caixa.top());
    // Two characters cover 16 x 12 dots; in a box of 32 x 24 the font is scaled by 2 both ways.
    p.scale(qreal(caixa.width()) / colunas, qreal(caixa.height()) / kAlturaFonte);
    p.drawText(linha, texto);
    p.restore();
    return;
  }
  // The cached pictures hold one pixel a dot, so they would blur under scaling and would turn the
  // text of a PDF into images.
  if (p.paintEngine()->type() != QPaintEngine::Raster || p.transform().type() > QTransform::TxTranslate) {
    p.drawText(caixa.topLeft() + linha, texto);
    return;
  }
  auto imagem = FImagens.find(texto);
  if (imagem == FImagens.end()) {  // the first time: drawn in place, remembered as seen
    FImagens.insert(texto, QImage());
    p.drawText(caixa.topLeft() + linha, texto);
    return;
  }
  // Second meeting: the picture is made now and copied from here on, so a text met once costs no
  // image. The text alone can be the key because boxes of another size have left above and Desenha
  // sets the same font and pen each time.
  if (imagem->isNull()) {
    QImage tinta(colunas, kAlturaFonte, QImage::Format_ARGB32_Premultiplied);
    tinta.fill(Qt::transparent);
    QPainter q(&tinta);
    q.setFont(p.font());
    q.setPen(p.pen());
    q.drawText(linha, texto);
    q.end();
    *imagem = tinta;
  }
  p.drawImage(caixa.topLeft(), *imagem);
}

QString TEtqPrevia::AdicionaArquivo(const QByteArray& bytes) {
  auto cp1252 = QStringDecoder("windows-1252");
  // Without a Windows-1252 decoder Latin-1 stands in; the two differ in bytes 0x80 to 0x9F, such
  // as the euro sign.
  const QString texto = cp1252.isValid() ? cp1252(bytes) : QString::fromLatin1(bytes);
  QList<TEtqPaginaPrevia> paginas;
  const QStringList linhas = texto.split(QStringLiteral("\r\n"));
  for (qsizetype n = 0; n < linhas.size(); ++n) {
    const QString& linha = linhas[n];
    if (linha.isEmpty() || (linha[0] != u'A' && linha[0] != u'B')) continue;
    const bool ehTexto = linha[0] == u'A';
    const auto falha = [&](const QString& porque) {
      return QStringLiteral("Linha %1 do arquivo de etiquetas: %2 (%3).").arg(n + 1).arg(porque, linha);
    };
    TComando c;
    if (const QString erro = LeComando(linha, ehTexto ? 7 : 8, c); !erro.isEmpty()) return falha(erro);
    const int x = c.campos[0];
    const int y = c.campos[1];
    // A letter in a position field was read as -1 and is refused here too.
    if (x < 0 || y < 0) return falha(QStringLiteral("posição negativa"));
    // y = 300 falls in row 2 (300 / 144), 12 dots from its top. Rows skipped on the way become
    // blank pages, so page numbers follow the label stock.
    const int linhaDaFolha = y / kAlturaLinha;
    while (paginas.size() <= linhaDaFolha) paginas.append(TEtqPaginaPrevia{});
    const int topo = y - linhaDaFolha * kAlturaLinha;

    TEtqItemPrevia item;
    item.dado = c.dado;
    if (ehTexto) {
      const int h = std::max(1, c.campos[4]);
      const int v = std::max(1, c.campos[5]);
      item.tipo = TEtqItemPrevia::Texto;
      item.caixa = QRect(x, topo, kLarguraFonte * h * static_cast<int>(c.dado.size()), kAlturaFonte * v);
    } else {
      const int estreita = std::max(1, c.campos[4]);
      const int altura = std::max(1, c.campos[6]);
      QList<QPair<double, double>> modulos;
      if (const QString erro = BarrasCode128(c.dado, modulos); !erro.isEmpty()) return falha(erro);
      item.tipo = TEtqItemPrevia::Barras;
      int direita = x;
      for (const auto& [inicio, largura] : modulos) {
        const QRect barra(x + static_cast<int>(std::lround(inicio * estreita)), topo,
                          static_cast<int>(std::lround(largura * estreita)), altura);
        item.barras << barra;
        // QRect::right() is the last dot inside, hence the + 1: a bar from 122, 4 dots wide, ends
        // at 126.
        direita = std::max(direita, barra.right() + 1);
      }
      item.caixa = QRect(x, topo, direita - x, altura);
      const int larguraLegenda = kLarguraFonte * static_cast<int>(c.dado.size());
      // Centred under the bars; a wider caption starts left of them: 13 characters (104 dots)
      // under 80 dots of bars begin 12 dots before x.
      item.legenda = QRect(x + (item.caixa.width() - larguraLegenda) / 2, topo + altura + kEspacoLegenda,
                           larguraLegenda, kAlturaFonte);
    }
    paginas[linhaDaFolha].itens << item;
  }
  // Pages are added only after the whole file was read, so a failure above leaves FPaginas as it
  // was. Each file starts on a new page.
  FPaginas << paginas;
  return {};
}

QString TEtqPrevia::AdicionaArquivos(const QStringList& caminhos) {
  for (const QString& caminho : caminhos) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
      return QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(caminho, f.errorString());
    if (const QString erro = AdicionaArquivo(f.readAll()); !erro.isEmpty()) return erro;
  }
  return {};
}

void TEtqPrevia::Desenha(QPainter& p, int pagina) const {
  p.fillRect(QRect(0, 0, kLargura, kAlturaLinha), Qt::white);
  p.setPen(Qt::black);
  p.setFont(FonteEtiqueta());
  for (const TEtqItemPrevia& item : FPaginas[pagina].itens) {
    if (item.tipo == TEtqItemPrevia::Texto) {
      DesenhaTexto(p, item.caixa, item.dado);
      continue;
    }
    for (const QRect& barra : item.barras) p.fillRect(barra, Qt::black);
    DesenhaTexto(p, item.legenda, item.dado);
  }
}

QImage TEtqPrevia::Imagem(int pagina, qreal escala) const {
  // Rounded up so that a part of a pixel still has room: at 1.5 pixels a dot, 1246.5 becomes 1247.
  QImage imagem(QSize(qCeil(kLargura * escala), qCeil(kAlturaLinha * escala)), QImage::Format_RGB32);
  QPainter p(&imagem);
  p.scale(escala, escala);
  Desenha(p, pagina);
  return imagem;
}

QString TEtqPrevia::GravaPdf(const QString& caminho) const {
  if (FPaginas.isEmpty()) return QStringLiteral("Nenhuma etiqueta para gravar.");
  QPdfWriter pdf(caminho);
  pdf.setResolution(kDpi);
  // At 203 dots an inch the page is about 104 x 18 mm and one painter unit is one dot, so Desenha
  // needs no scaling. Size and margins are set before painting begins, because that opens the
  // first page.
  pdf.setPageSize(QPageSize(QSizeF(kLargura * 25.4 / kDpi, kAlturaLinha * 25.4 / kDpi), QPageSize::Millimeter,
                            QStringLiteral("Etiquetas")));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle(QStringLiteral("Etiquetas"));
  QPainter p;
  if (!p.begin(&pdf)) return QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho);
  for (int i = 0; i < Paginas(); ++i) {
    if (i > 0) pdf.newPage();
    Desenha(p, i);
  }
  if (!p.end()) return QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho);
  return {};
}
