/*
 * Turns product data into EPL2 label commands, writes them to numbered text files and sends those
 * to a label printer. AdicionaEtiqueta and SetParametros clean the fields and append six command
 * lines per label to one in-memory buffer, filling three columns from left to right and then
 * moving down a row. GeraEtiqueta later cuts that buffer into files of 144 lines, wraps them in a
 * header and a footer and hands them to the TEtqSistema object. Column counter, vertical positions
 * and line count live in the object between labels, so labels must be added in print order before
 * GeraEtiqueta is called. Text goes out as Windows-1252, and characters missing from it are
 * recorded in FAvisos instead of stopping the run.
 */
#include "EstGeraEtiquetas.h"

#include "EtqCp1252.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// Counted after accents are folded and dropped characters are gone, so a removed apostrophe does
// not use up one of the 23 places.
constexpr int kTamanhoCampo = 23;       // characters of a text line of a label
// Must stay a multiple of 18 (three labels of six lines). Otherwise a file could end in the middle
// of a row, and the return to the top positions in SetParametros would no longer coincide with the
// cut in GeraEtiqueta.
constexpr int kLinhasPorArquivo = 144;  // 24 labels of 6 lines
constexpr int kAlturaLinha = 144;       // dots from one row of labels to the next
constexpr int kClienteSemLimpeza = 28;  // installation whose printers are not reset
constexpr int kEsperaLimpezaMs = 5000;

// Covers the C0 controls, DEL and the C1 range up to U+009F. The no-break space U+00A0 lies just
// outside, so trimming keeps it.
bool EhControle(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool Aparavel(char16_t c) { return c == u' ' || EhControle(c); }

// Returns a view into the caller's text without copying, so that text must outlive the result.
// Text made only of blanks gives an empty view.
QStringView AparaVista(QStringView texto) {
  qsizetype ini = 0;
  qsizetype fim = texto.size();
  while (ini < fim && Aparavel(texto[ini].unicode())) ++ini;
  while (fim > ini && Aparavel(texto[fim - 1].unicode())) --fim;
  return texto.sliced(ini, fim - ini);
}

// When nothing is trimmed the original string is returned, which shares its data instead of
// allocating a new one.
QString Apara(const QString& texto) {
  const QStringView v = AparaVista(texto);
  return v.size() == texto.size() ? texto : v.toString();
}

// Touches a to z only; accented letters are left for the folding tables. The first scan uses
// constData so that text with no lowercase letter is returned without detaching the shared string.
QString MaiusculasAZ(QString texto) {
  const qsizetype n = texto.size();
  const QChar* c = texto.constData();
  qsizetype i = 0;
  while (i < n && !(c[i] >= u'a' && c[i] <= u'z')) ++i;
  if (i == n) return texto;
  QChar* p = texto.data();
  for (; i < n; ++i)
    if (p[i] >= u'a' && p[i] <= u'z') p[i] = QChar(p[i].unicode() - (u'a' - u'A'));
  return texto;
}

// A control character inside a field would split its command line in two: it becomes a space.
void SemControles(QString& texto) {
  const qsizetype n = texto.size();
  const QChar* c = texto.constData();
  qsizetype i = 0;
  while (i < n && !EhControle(c[i].unicode())) ++i;
  if (i == n) return;
  QChar* p = texto.data();
  for (; i < n; ++i)
    if (EhControle(p[i].unicode())) p[i] = u' ';
}

// Text below U+0300 is already in composed form: no combining mark, nothing to compose.
bool PrecisaNormalizar(QStringView texto) {
  for (const QChar c : texto)
    if (c.unicode() >= 0x300) return true;
  return false;
}

// The three passes of accent folding, one character at a time; kRemove drops it.
constexpr int kRemove = -1;

// The two strings are parallel: the position found in the first selects the replacement in the
// second, so they must keep the same length and order. Case is preserved here, for example ç gives
// c and Ç gives C.
int Passo1(int c) {
  static const QString com = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
  static const QString sem = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
  const qsizetype i = com.indexOf(QChar(c));
  return i < 0 ? c : sem[i].unicode();
}

int Passo2(int c) {
  switch (c) {
    // Apostrophe, circumflex, backquote, tilde, acute accent and the ordinal signs ª and º vanish
    // instead of becoming spaces, so "D'AGUA" becomes "DAGUA".
    case 39: case 94: case 96: case 126: case 170: case 180: case 186: return kRemove;
    case 199: return 'C';
    case 209: return 'N';
    case 221: case 376: return 'Y';
    case 231: return 'c';
    case 241: return 'n';
    case 253: case 255: return 'y';
    default: break;
  }
  // The ranges stop short of Æ (198), Ø (216), æ (230) and ø (248), which pass through unchanged.
  if (c >= 192 && c <= 197) return 'A';
  if (c >= 200 && c <= 203) return 'E';
  if (c >= 204 && c <= 207) return 'I';
  if (c >= 210 && c <= 214) return 'O';
  if (c >= 217 && c <= 220) return 'U';
  if (c >= 224 && c <= 229) return 'a';
  if (c >= 232 && c <= 235) return 'e';
  if (c >= 236 && c <= 239) return 'i';
  if (c >= 242 && c <= 246) return 'o';
  if (c >= 249 && c <= 252) return 'u';
  return c;
}

int Passo3(int c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// Upper-casing comes last because the first two passes can yield lowercase letters: ã becomes a in
// Passo1, stays a in Passo2 and ends as A.
int DobraCaractere(int c) {
  const int c2 = Passo2(Passo1(c));
  return c2 == kRemove ? kRemove : Passo3(c2);
}

// The passes composed in advance for U+0000 to U+00FF, where nearly all the work is.
struct TTabelaAcentos {
  int mapa[256];
  TTabelaAcentos() {
    for (int c = 0; c < 256; ++c) mapa[c] = DobraCaractere(c);
  }
  // Characters from U+0100 on are folded at each call; Ÿ (376), for instance, still becomes Y that
  // way.
  int operator()(char16_t c) const { return c < 256 ? mapa[c] : DobraCaractere(c); }
};

const TTabelaAcentos& TabelaAcentos() {
  static const TTabelaAcentos tabela;
  return tabela;
}

// Three digits with leading zeros up to 99, plain decimal from 100 on.
QString FormataBarcode(qint64 valor) {
  if (valor >= 100) return QString::number(valor);
  const quint64 absoluto = valor < 0 ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
  const QString digitos = QString::number(absoluto).rightJustified(3, u'0');
  return valor < 0 ? u'-' + digitos : digitos;
}

QString Numero3(int n) { return QString::number(n).rightJustified(3, u'0'); }

// Keeps the first n characters of texto, a surrogate pair counting as one.
void CortaCaracteres(QString& texto, int n) {
  qsizetype i = 0;
  for (int k = 0; k < n && i < texto.size(); ++k)
    i += (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) ? 2 : 1;
  texto.truncate(i);
}

// Inside the quotes of an EPL2 command a backslash makes the next character literal: a
// double quote of the data is written \" and a backslash \\. At most 2 * dado.size() bytes.
char* EscreveDadoEpl2(char* p, QStringView dado) {
  qsizetype ini = 0;
  for (qsizetype i = 0; i < dado.size(); ++i) {
    const QChar c = dado[i];
    if (c != u'"' && c != u'\\') continue;
    p = EtqEscreveCp1252(p, dado.sliced(ini, i - ini));
    *p++ = '\\';
    *p++ = static_cast<char>(c.unicode());
    ini = i + 1;
  }
  return EtqEscreveCp1252(p, dado.sliced(ini));
}

// The index must be 0 to 4, and the order must match the campos array in SetParametros; otherwise
// a warning would name the wrong field.
QString NomeCampo(int campo) {
  static const char* const nomes[5] = {"produto", "apresentação", "fracionado por",
                                       "lote/validade", "fabricante"};
  return QString::fromUtf8(nomes[campo]);
}

}  // namespace

// Returns the write position with room for at least the requested bytes, but does not advance
// FUsado; the caller does that after writing. FBytes.size() is therefore the capacity, not the
// amount of text. The buffer at least doubles when it grows, and growing may move it, so earlier
// pointers and views must not be kept across a call.
char* TEtqLinhas::Reserva(qsizetype bytes) {
  if (FBytes.size() - FUsado < bytes) FBytes.resize(std::max(2 * FBytes.size(), FUsado + bytes + 4096));
  return FBytes.data() + FUsado;
}

// Assigning a new QByteArray drops the buffer itself, so views obtained from Bytes are no longer
// valid afterwards.
void TEtqLinhas::clear() {
  FBytes = QByteArray();
  FUsado = 0;
  FFim.clear();
}

// Splits a template once so that later lines need no format parsing. A64,%d,0,1,1,1,N,"%s" gives
// antes as A64, then meio as the text from the comma after %d through the opening quote, and
// depois as the closing quote. The %d has to come before the %s.
TEtqComando TEtqComando::De(QStringView modelo) {
  const auto acha = [&modelo](char16_t tipo, qsizetype de) -> qsizetype {
    for (qsizetype i = de; i + 1 < modelo.size(); ++i)
      if (modelo[i] == u'%' && modelo[i + 1] == tipo) return i;
    return -1;
  };
  TEtqComando c;
  const qsizetype d = acha(u'd', 0);
  const qsizetype s = d < 0 ? -1 : acha(u's', d + 2);
  // Without both markers the whole template is stored in antes and completo stays false;
  // appendComando then writes it as it is, ignoring position and data.
  if (s < 0) {
    c.antes = EtqParaCp1252(modelo);
    return c;
  }
  c.antes = EtqParaCp1252(modelo.first(d));
  c.meio = EtqParaCp1252(modelo.sliced(d + 2, s - d - 2));
  c.depois = EtqParaCp1252(modelo.sliced(s + 2));
  c.completo = true;
  return c;
}

void TEtqLinhas::appendComando(const TEtqComando& comando, int posicao, QStringView dado) {
  const auto copia = [](char* p, const QByteArray& b) {
    std::memcpy(p, b.constData(), static_cast<size_t>(b.size()));
    return p + b.size();
  };
  // Twice the data size covers text made entirely of quotes or backslashes. The extra 16 bytes
  // cover a position of up to 11 characters with its sign, plus CR and LF.
  char* p = Reserva(comando.antes.size() + comando.meio.size() + comando.depois.size() +
                    2 * dado.size() + 16);
  p = copia(p, comando.antes);
  if (comando.completo) {
    char digitos[12];
    int nd = 0;
    // The magnitude is held as unsigned so that the smallest int can be negated without overflow.
    // Digits come out last first and are copied back in reverse; the do loop makes position 0
    // print as "0".
    unsigned v = posicao < 0 ? 0u - static_cast<unsigned>(posicao) : static_cast<unsigned>(posicao);
    do {
      digitos[nd++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    if (posicao < 0) digitos[nd++] = '-';
    while (nd > 0) *p++ = digitos[--nd];
    p = copia(p, comando.meio);
    p = EscreveDadoEpl2(p, dado);
    p = copia(p, comando.depois);
  }
  *p++ = '\r';
  *p++ = '\n';
  FUsado = p - FBytes.constData();
  // FFim stores the offset just past each line, which is also where the next one starts. Bytes
  // relies on this.
  FFim.push_back(FUsado);
}

// Gives a run of whole lines, CR and LF included, without copying. For primeira 144 and quantas 6
// it spans FFim[143] to FFim[149]. The run must lie within the stored lines, since the indexes are
// not checked.
QByteArrayView TEtqLinhas::Bytes(qsizetype primeira, qsizetype quantas) const {
  if (quantas <= 0) return {};
  const qsizetype ini = primeira == 0 ? 0 : FFim[static_cast<size_t>(primeira - 1)];
  const qsizetype fim = FFim[static_cast<size_t>(primeira + quantas - 1)];
  return QByteArrayView(FBytes.constData() + ini, fim - ini);
}

// A sistema passed in is used but not owned, so it must outlive this object. With a null pointer
// the object creates its own and keeps it in FSistemaProprio.
TEstGeraEtiquetas::TEstGeraEtiquetas(int codigoCliente, TEtqSistema* sistema)
    : fCdZqCliente(codigoCliente), FSistema(sistema) {
  if (!FSistema) {
    FSistemaProprio = std::make_unique<TEtqSistema>();
    FSistema = FSistemaProprio.get();
  }
  SetLabelPos(0, 12, 24, 36, 48, 60);
  SetColumnCount(0);
}

TEstGeraEtiquetas::~TEstGeraEtiquetas() = default;

void TEstGeraEtiquetas::AdicionaEtiqueta(const QString& NM_PRODUTO, const QString& APRESENTACAO,
                                         const QString& FRACIONADO_POR,
                                         const QString& LOTE_VALIDADE,
                                         const QString& NM_FABRICANTE, qint64 CD_BARCODE) {
  TParametros p;
  p.NM_PRODUTO = NM_PRODUTO;
  p.APRESENTACAO = APRESENTACAO;
  p.FRACIONADO_POR = FRACIONADO_POR;
  p.LOTE_VALIDADE = LOTE_VALIDADE;
  p.NM_FABRICANTE = NM_FABRICANTE;
  p.CD_BARCODE = FormataBarcode(CD_BARCODE);
  SetParametros(p);
}

// Adds one label. FParametros is filled and FEtiquetas advanced before the warnings are built,
// because AvisaForaDoCp1252 reads both the bar code and the label number from there.
void TEstGeraEtiquetas::SetParametros(const TParametros& parametros) {
  // Trimming has taken the control characters at the ends; those inside become spaces.
  const auto ajusta = [](const QString& campo) {
    QString r = AjustaString(campo, kTamanhoCampo, QString(), false);
    SemControles(r);
    return r;
  };
  FParametros.NM_PRODUTO = ajusta(parametros.NM_PRODUTO);
  FParametros.APRESENTACAO = ajusta(parametros.APRESENTACAO);
  FParametros.FRACIONADO_POR = ajusta(parametros.FRACIONADO_POR);
  FParametros.LOTE_VALIDADE = ajusta(parametros.LOTE_VALIDADE);
  FParametros.NM_FABRICANTE = ajusta(parametros.NM_FABRICANTE);
  FParametros.CD_BARCODE = parametros.CD_BARCODE;
  ++FEtiquetas;
  const QString* campos[5] = {&FParametros.NM_PRODUTO, &FParametros.APRESENTACAO,
                              &FParametros.FRACIONADO_POR, &FParametros.LOTE_VALIDADE,
                              &FParametros.NM_FABRICANTE};
  // Runs on the folded text, so an ã that has already become A raises no warning.
  for (int i = 0; i < 5; ++i) AvisaForaDoCp1252(i, *campos[i]);

  const TEtqComando* coluna = nullptr;
  // Must be read before the column is chosen, since the branches below change FColumnCount. The
  // counter names the next column: 0 or 1 means the first, 2 the second and 3 the third, after
  // which it returns to 1.
  const bool fechaLinha = FColumnCount == 3;
  if (FColumnCount < 2) {
    coluna = Comandos(0, GetColumn01());
    SetColumnCount(2);
  } else if (FColumnCount == 2) {
    coluna = Comandos(1, GetColumn02());
    SetColumnCount(3);
  } else if (FColumnCount == 3) {
    coluna = Comandos(2, GetColumn03());
    SetColumnCount(1);
  } else {
    return;
  }

  // The six appends belong together: the file cut counts lines, not labels, and falls between
  // labels only because each label adds exactly six.
  SetLabelPrinter(coluna[0], GetLabelPos01(), FParametros.NM_PRODUTO);
  SetLabelPrinter(coluna[1], GetLabelPos02(), FParametros.APRESENTACAO);
  SetLabelPrinter(coluna[2], GetLabelPos03(), FParametros.FRACIONADO_POR);
  SetLabelPrinter(coluna[3], GetLabelPos04(), FParametros.LOTE_VALIDADE);
  SetLabelPrinter(coluna[4], GetLabelPos05(), FParametros.NM_FABRICANTE);
  SetLabelPrinter(coluna[5], GetLabelPos06(), FParametros.CD_BARCODE);

  if (fechaLinha) {  // a row is complete
    // Positions move only after the third column, so the three labels of a row share them. After 3
    // labels there are 18 lines and the first position goes from 0 to 144; after 24 labels there
    // are 144 lines, the next label opens a new file, and the positions return to the top.
    if (GetLineCount() % kLinhasPorArquivo != 0) {
      SetLabelPos(FLabelPos01 + kAlturaLinha, FLabelPos02 + kAlturaLinha,
                  FLabelPos03 + kAlturaLinha, FLabelPos04 + kAlturaLinha,
                  FLabelPos05 + kAlturaLinha, FLabelPos06 + kAlturaLinha);
    } else if (fCdZqCliente != 0) {
      SetLabelPos(0, 12, 24, 36, 48, 60);
    } else {
      SetLabelPos(7, 20, 33, 46, 59, 72);
    }
  }
}

// Only records a message; the label is still added to the run.
void TEstGeraEtiquetas::AvisaForaDoCp1252(int campo, const QString& texto) {
  const QList<char32_t> fora = EtqCaracteresForaDoCp1252(texto);
  if (fora.isEmpty()) return;
  QStringList nomes;
  for (const char32_t cp : fora) nomes << EtqDescreveCaractere(cp);
  const QString oque =
      nomes.size() == 1
          ? QStringLiteral("o caractere %1 não existe na página de código Windows-1252 e foi "
                           "impresso como \"?\"")
          : QStringLiteral("os caracteres %1 não existem na página de código Windows-1252 e "
                           "foram impressos como \"?\"");
  // The label number is substituted first, then the four strings in a single arg call. That way a
  // sequence such as %4 inside a product name is printed literally and not taken for a
  // placeholder.
  FAvisos << QStringLiteral("Etiqueta %1 (código de barras %2), %3 \"%4\": %5.")
                 .arg(FEtiquetas)
                 .arg(FParametros.CD_BARCODE, NomeCampo(campo), texto,
                      oque.arg(nomes.join(QStringLiteral(", "))));
}

void TEstGeraEtiquetas::SetLabelPrinter(const TEtqComando& comando, int posicao,
                                        const QString& dado) {
  GetFilePrinter().appendComando(comando, posicao, dado);
}

void TEstGeraEtiquetas::SetColumnCount(int coluna) { FColumnCount = coluna; }

void TEstGeraEtiquetas::SetLabelPos(int p1, int p2, int p3, int p4, int p5, int p6) {
  FLabelPos01 = p1;
  FLabelPos02 = p2;
  FLabelPos03 = p3;
  FLabelPos04 = p4;
  FLabelPos05 = p5;
  FLabelPos06 = p6;
}

// Built on first use, with L1 as the sign that it is ready. %d takes the vertical position and %s
// the data; A lines draw text and the B line draws the bar code. The three columns differ only in
// the horizontal start: 64, 319 and 574, which is 255 dots apart.
const TEtiqueta& TEstGeraEtiquetas::GetColumn01() {
  if (!FColumn01.L1.isEmpty()) return FColumn01;
  FColumn01.L1 = FColumn01.L2 = FColumn01.L3 = FColumn01.L4 = FColumn01.L5 =
      QStringLiteral("A64,%d,0,1,1,1,N,\"%s\"");
  FColumn01.L6 = QStringLiteral("B64,%d,0,1,2,6,20,B,\"%s\"");
  return FColumn01;
}

const TEtiqueta& TEstGeraEtiquetas::GetColumn02() {
  if (!FColumn02.L1.isEmpty()) return FColumn02;
  FColumn02.L1 = FColumn02.L2 = FColumn02.L3 = FColumn02.L4 = FColumn02.L5 =
      QStringLiteral("A319,%d,0,1,1,1,N,\"%s\"");
  FColumn02.L6 = QStringLiteral("B319,%d,0,1,2,6,20,B,\"%s\"");
  return FColumn02;
}

const TEtiqueta& TEstGeraEtiquetas::GetColumn03() {
  if (!FColumn03.L1.isEmpty()) return FColumn03;
  FColumn03.L1 = FColumn03.L2 = FColumn03.L3 = FColumn03.L4 = FColumn03.L5 =
      QStringLiteral("A574,%d,0,1,1,1,N,\"%s\"");
  FColumn03.L6 = QStringLiteral("B574,%d,0,1,2,6,20,B,\"%s\"");
  return FColumn03;
}

// Parses the six templates of a column once and caches them, so template changes after the first
// label of that column have no effect. An empty antes marks a column not parsed yet, which works
// because the templates start with fixed text. The returned pointer leads into FComandos and lives
// as long as this object.
const TEtqComando* TEstGeraEtiquetas::Comandos(int coluna, const TEtiqueta& modelos) {
  TEtqComando* c = FComandos[coluna];
  if (c[0].antes.isEmpty()) {
    const QString* l[6] = {&modelos.L1, &modelos.L2, &modelos.L3, &modelos.L4, &modelos.L5, &modelos.L6};
    for (int i = 0; i < 6; ++i) c[i] = TEtqComando::De(*l[i]);
  }
  return c;
}

// N must remain the last command, because it clears the image buffer that the label lines then
// draw into.
const QStringList& TEstGeraEtiquetas::GetFileHeader() {
  if (FFileHeader.isEmpty())
    FFileHeader = {QStringLiteral(";125 tamanho etiqueta"),
                   QStringLiteral(";24 tamanho do espaco"),
                   QStringLiteral(";144 a posicao a cada linha"),
                   QStringLiteral("Q125,024"),
                   QStringLiteral("q831"),
                   QStringLiteral("rN"),
                   QStringLiteral("S2"),
                   QStringLiteral("D7"),
                   QStringLiteral("ZT"),
                   QStringLiteral("JB"),
                   QStringLiteral("OD"),
                   QStringLiteral("N")};
  return FFileHeader;
}

// P1 prints one copy of what the body drew, so it has to follow the label lines.
const QStringList& TEstGeraEtiquetas::GetFileFooter() {
  if (FFileFooter.isEmpty()) FFileFooter = {QStringLiteral("P1")};
  return FFileFooter;
}

const QStringList& TEstGeraEtiquetas::GetFileCleanPrinter() {
  if (FFileCleanPrinter.isEmpty()) FFileCleanPrinter = {QStringLiteral("^@")};
  return FFileCleanPrinter;
}

// Created once per object, so the files it writes share a prefix and sort together by number.
const QString& TEstGeraEtiquetas::GetHASH_CODE() {
  if (FHASH_CODE.isEmpty()) FHASH_CODE = FSistema->NovoGuid();
  return FHASH_CODE;
}

// The first successful call prepares the folder and removes old runs; later calls return the
// stored path. mkdir creates a single level, so the parent folder must already exist. Callers
// append file names directly, so the path has to end with a separator.
const QString& TEstGeraEtiquetas::GetSavePath() {
  if (FSavePath.isEmpty()) {
    const QString pasta = FSistema->PastaEtiquetas();
    if (!QDir(pasta).exists() && !QDir().mkdir(pasta))
      throw EEtiquetaErro(QStringLiteral("Não foi possível criar a pasta %1.")
                              .arg(QDir::toNativeSeparators(pasta)));
    FSistema->RemoveCorridasAntigas(pasta);
    // Stored only after the folder is ready, so a failed attempt is repeated on the next call.
    FSavePath = pasta;
  }
  return FSavePath;
}

bool TEstGeraEtiquetas::GetisLabelForImpress() {
  FisLabelForImpress = !FFilePrinter.isEmpty();
  return FisLabelForImpress;
}

int TEstGeraEtiquetas::GetLineCount() {
  FLineCount = static_cast<int>(FFilePrinter.size());
  return FLineCount;
}

// The body arrives already encoded and with its line ends, so only header and footer are converted
// here. Returns the bare name, the GUID followed by a suffix such as -001.TXT; callers add the
// folder.
QString TEstGeraEtiquetas::GravaArquivoEtiquetas(QByteArrayView corpo, int n) {
  QByteArray bytes;
  bytes.reserve(corpo.size() + 256);
  const auto linha = [&bytes](const QString& texto) {
    EtqAcrescentaCp1252(bytes, texto);
    bytes.append("\r\n", 2);
  };
  for (const QString& l : GetFileHeader()) linha(l);
  bytes.append(corpo);
  for (const QString& l : GetFileFooter()) linha(l);
  const QString nome = GetHASH_CODE() + u'-' + Numero3(n) + QStringLiteral(".TXT");
  EtqGravaArquivo(GetSavePath() + nome, bytes);
  return nome;
}

// Checks, optionally resets the printer, writes the label files, then sends them in one batch.
// With no labels it returns quietly, before the address is even looked at.
void TEstGeraEtiquetas::GeraEtiqueta(const QString& EnderecoEtiquetadora) {
  if (!GetisLabelForImpress()) return;
  // An empty answer means the address is accepted; otherwise the text is the message for the user,
  // and nothing has been written or sent yet.
  const QString recusa = FSistema->ValidaEndereco(EnderecoEtiquetadora);
  if (!recusa.isEmpty()) throw EEtiquetaErro(recusa);

  qsizetype corpoInicio = 0;
  qsizetype corpoLinhas = 0;
  QStringList lote;  // files the printing script sends, in order
  int n = 1;

  // The reset is sent separately and followed by a 5000 ms wait before any label file is written.
  // An error here leaves the method at once, with the label lines still in memory.
  if (fCdZqCliente != kClienteSemLimpeza) {
    const QString& pasta = GetSavePath();
    const QString limpeza = QStringLiteral("clear.txt");
    QByteArray bytes;
    for (const QString& l : GetFileCleanPrinter()) {
      EtqAcrescentaCp1252(bytes, l);
      bytes.append("\r\n", 2);
    }
    EtqGravaArquivo(pasta + limpeza, bytes);
    FSistema->Envia(pasta, QStringLiteral("clear"), {limpeza}, EnderecoEtiquetadora);
    FSistema->Aguarda(kEsperaLimpezaMs);
  }

  std::exception_ptr falha;
  QString mensagemFalha;
  try {
    // The body is the run of lines from corpoInicio, corpoLinhas long.
    const TEtqLinhas& linhas = GetFilePrinter();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      // With 150 lines the cut at i = 144 writes file 001, and the remaining 6 lines go to 002
      // after the loop. With exactly 144 lines no cut happens and the write after the loop
      // produces the single file.
      if (i > 0 && i % kLinhasPorArquivo == 0) {
        lote.append(GravaArquivoEtiquetas(linhas.Bytes(corpoInicio, corpoLinhas), n));
        ++n;
        corpoInicio = i;
        corpoLinhas = 0;
      }
      ++corpoLinhas;
    }
    if (corpoLinhas > 0) lote.append(GravaArquivoEtiquetas(linhas.Bytes(corpoInicio, corpoLinhas), n));
    // Reached only when every file has been written, so a failed write leaves the label lines in
    // memory. It also has to come after the last use of the views taken from linhas.
    GetFilePrinter().clear();
  } catch (const EEtiquetaErro& e) {
    // The error is kept instead of thrown so that the code below can decide, by sending mode, what
    // happens to the files already in lote.
    falha = std::current_exception();
    mensagemFalha = e.Mensagem();
  } catch (...) {
    falha = std::current_exception();
  }

  // A direct send is checked and its failure told: a run that could not be written whole
  // sends nothing, and its files go. A detached script prints the files written so far.
  if (falha && FSistema->Opcoes().envio == TEtqEnvio::Direto) {
    for (const QString& arquivo : lote) QFile::remove(GetSavePath() + arquivo);
    std::rethrow_exception(falha);
  }
  // The list is empty when the very first file failed; nothing is sent and the stored error is
  // rethrown at the end.
  if (!lote.isEmpty()) {
    try {
      const QString& pasta = GetSavePath();
      FSistema->Envia(pasta, QStringLiteral("imprime"), lote, EnderecoEtiquetadora);
    } catch (const EEtiquetaErro& e) {
      // If only the sending failed, its error goes on unchanged. If writing failed too, both
      // messages are joined, the writing one first; a writing error without a message is rethrown
      // as it was.
      if (!falha) throw;
      if (mensagemFalha.isEmpty()) std::rethrow_exception(falha);
      throw EEtiquetaErro(mensagemFalha + u'\n' + e.Mensagem());
    }
  }
  if (falha) std::rethrow_exception(falha);
}

// A tamanho of 0 or less means no padding and no cutting. Any non-blank preenche turns padding on,
// and PreencheString then adds zeros on the left: "12a" with tamanho 5 and numerico true becomes
// "12" and then "00012".
QString TEstGeraEtiquetas::AjustaString(const QString& texto, int tamanho,
                                        const QString& preenche, bool numerico) {
  const bool preenchido = !AparaVista(preenche).isEmpty() && tamanho > 0;
  if (!numerico && !preenchido && tamanho > 0) {
    // The label fields' case, in one pass: FormataTamanho of the upper-cased trimmed text is
    // that text folded character by character (the folding upper-cases too) and cut after
    // `tamanho` characters.
    const QString composto = PrecisaNormalizar(texto) ? texto.normalized(QString::NormalizationForm_C) : texto;
    const QStringView aparado = AparaVista(composto);
    const TTabelaAcentos& tabela = TabelaAcentos();
    // Each unit read gives at most one unit written.
    QString r(std::min<qsizetype>(aparado.size(), 2 * qsizetype(tamanho)), Qt::Uninitialized);
    QChar* const inicio = r.data();
    QChar* p = inicio;
    int k = 0;
    for (qsizetype i = 0; i < aparado.size() && k < tamanho; ++i) {
      const QChar c = aparado[i];
      // A surrogate pair is copied whole and counts as one character, so the cut cannot split it.
      if (c.isHighSurrogate() && i + 1 < aparado.size() && aparado[i + 1].isLowSurrogate()) {
        *p++ = c;
        *p++ = aparado[++i];
        ++k;
        continue;
      }
      const int dobrado = tabela(c.unicode());
      // Skipped without raising k, so a dropped character leaves room for a later one.
      if (dobrado == kRemove) continue;
      *p++ = QChar(dobrado);
      ++k;
    }
    r.truncate(p - inicio);
    return r;
  }
  const QString aparado = Apara(texto);
  QString r = numerico ? SomenteNumeros(aparado, false) : MaiusculasAZ(aparado);
  if (preenchido) r = PreencheString(r, tamanho);
  if (tamanho > 0) r = FormataTamanho(r, tamanho);
  return r;
}

QString TEstGeraEtiquetas::FormataTamanho(const QString& texto, int tamanho) {
  // Folding can shorten the text, so the cut has to come after it.
  QString r = TiraAcentos(Apara(MaiusculasAZ(texto)));
  if (tamanho > 0) CortaCaracteres(r, tamanho);
  return r;
}

// Text already at or above the size is returned uncut; AjustaString shortens it afterwards through
// FormataTamanho.
QString TEstGeraEtiquetas::PreencheString(const QString& texto, int tamanho) {
  QString r = Apara(texto);
  if (r.size() < tamanho) r = QString(tamanho - r.size(), u'0') + r;
  return r;
}

// With separadores "1.234,5" stays as it is; without it the result is "12345". Signs, letters and
// spaces are dropped in both cases.
QString TEstGeraEtiquetas::SomenteNumeros(const QString& texto, bool separadores) {
  QString r;
  r.reserve(texto.size());
  for (const QChar c : texto)
    if ((c >= u'0' && c <= u'9') || (separadores && (c == u',' || c == u'.'))) r.append(c);
  return r;
}

// Also upper-cases a to z, because the table includes the third pass.
QString TEstGeraEtiquetas::TiraAcentos(const QString& original) {
  // A letter and its combining accent become one character first, so both fold together.
  const QString texto = PrecisaNormalizar(original) ? original.normalized(QString::NormalizationForm_C) : original;
  const TTabelaAcentos& tabela = TabelaAcentos();
  const qsizetype n = texto.size();
  qsizetype i = 0;
  while (i < n && tabela(texto[i].unicode()) == int(texto[i].unicode())) ++i;
  if (i == n) return texto;
  QString r;
  r.reserve(n);
  r.append(QStringView(texto).first(i));
  for (; i < n; ++i) {
    const int c = tabela(texto[i].unicode());
    if (c != kRemove) r.append(QChar(c));
  }
  return r;
}
