/*
 * Loads the lots of a stock entry into a grid, lets the user mark lots and narrow their number
 * ranges, then previews or prints the labels. LoadData fills cdsItens, one row per product and
 * lot, and the later steps read the choices from those rows. Preview and print both gather labels
 * through ColetaEtiquetas, which refuses the whole run unless each marked lot gives as many labels
 * as it has units. The preview draws files written to a temporary folder; printing sends its files
 * directly and waits for the result. While a range is being edited the grid, the entry field and
 * the footer are disabled.
 */
#include "uImprimeEtiquetas.h"

#include "forms/ZQAparencia.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"
#include "labels/EstGeraEtiquetas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTotal = QStringLiteral("Total de etiquetas a serem impressas: %1.");
const QString kCaptionFaixa = QStringLiteral("Numeração inconsistente!");
const QColor kLinhaPar(233, 231, 226);

// The lots of an entry; the units are matched by lot, also a lot left empty (NULL).
// One row per product and lot of the entry, even when the lot was recorded twice (its units
// are the lot's, not the record's).
const char kSelectLotes[] =
    "SELECT L.CD_PRODUTO, P.NOME, P.CONCENTRACAO, L.LOTE, MIN(L.VALIDADE) AS VALIDADE, SUM(L.QUANTIDADE) AS QUANTIDADE, "
    "  (SELECT MIN(I.CD_BARCODE) FROM EST_LOTE_ESTOQUE_ITENS I WHERE I.CONTROL = L.CONTROL "
    "     AND I.CD_PRODUTO = L.CD_PRODUTO AND I.LOTE IS NOT DISTINCT FROM L.LOTE) AS NR_INICIAL, "
    "  (SELECT MAX(I.CD_BARCODE) FROM EST_LOTE_ESTOQUE_ITENS I WHERE I.CONTROL = L.CONTROL "
    "     AND I.CD_PRODUTO = L.CD_PRODUTO AND I.LOTE IS NOT DISTINCT FROM L.LOTE) AS NR_FINAL, "
    "  (SELECT COUNT(*) FROM EST_LOTE_ESTOQUE_ITENS I WHERE I.CONTROL = L.CONTROL "
    "     AND I.CD_PRODUTO = L.CD_PRODUTO AND I.LOTE IS NOT DISTINCT FROM L.LOTE) AS QT_UNIDADES "
    "FROM EST_LOTE_ESTOQUE L JOIN PRODUTOS P ON P.CODIGO = L.CD_PRODUTO "
    "WHERE L.CONTROL = %d GROUP BY L.CONTROL, L.CD_PRODUTO, P.NOME, P.CONCENTRACAO, L.LOTE "
    "ORDER BY P.NOME, L.CD_PRODUTO, L.LOTE, MIN(L.ID)";

// Counts the units of one lot within a range, both ends included. The numbers are put in as
// integers, while the lot is bound as a parameter because it is free text and may be NULL; IS NOT
// DISTINCT FROM matches NULL with NULL, which "=" would not.
const char kContaUnidades[] =
    "SELECT COUNT(*) FROM EST_LOTE_ESTOQUE_ITENS WHERE CONTROL = %1 AND CD_PRODUTO = %2 "
    "AND LOTE IS NOT DISTINCT FROM :LOTE AND CD_BARCODE BETWEEN %3 AND %4";

// The labels of one lot within a range of barcode numbers.
const char kSelectEtiquetas[] =
    "SELECT DISTINCT H.NM_PRODUTO, H.APRESENTACAO, U.NOME AS FRACIONADO_POR, L.LOTE, L.VALIDADE, "
    "  F.NM_FABRICANTE, I.CD_BARCODE "
    "FROM EST_LOTE_ESTOQUE L "
    "JOIN PRODUTOS P ON L.CD_PRODUTO = P.CODIGO "
    "JOIN EST_PRODUTOS_HOSPITAL H ON P.CD_PRODUTO_HOSP = H.CD_PRODUTO_HOSP "
    "JOIN USUARIO U ON L.CD_USUARIO_FRACAO = U.COD "
    "JOIN EST_FABRICANTE F ON P.CD_FABRICANTE = F.CD_FABRICANTE "
    "JOIN EST_LOTE_ESTOQUE_ITENS I ON I.CD_PRODUTO = L.CD_PRODUTO AND I.CONTROL = L.CONTROL "
    "  AND I.LOTE IS NOT DISTINCT FROM L.LOTE "
    "WHERE L.CONTROL = %1 AND L.CD_PRODUTO = %2 AND L.LOTE IS NOT DISTINCT FROM :LOTE "
    "  AND L.ID = (SELECT MIN(L2.ID) FROM EST_LOTE_ESTOQUE L2 WHERE L2.CONTROL = L.CONTROL "
    "    AND L2.CD_PRODUTO = L.CD_PRODUTO AND L2.LOTE IS NOT DISTINCT FROM L.LOTE) "
    "  AND I.CD_BARCODE BETWEEN %3 AND %4 "
    "ORDER BY I.CD_BARCODE";

QString Faixa(int inicial, int final) { return QStringLiteral("%1 à %2").arg(inicial).arg(final); }

// A lot that is NULL or only blanks is described by its product: product 7 gives "O lote sem
// número do produto 7".
QString DescreveLote(const QVariant& lote, int produto) {
  return lote.isNull() || lote.toString().trimmed().isEmpty()
             ? QStringLiteral("O lote sem número do produto %1").arg(produto)
             : QStringLiteral("O lote %1 do produto %2").arg(lote.toString().trimmed()).arg(produto);
}

// "L<lot>/V<month><year>": month with two digits, a four-digit year whole.
QString LoteValidade(const QString& lote, const QDate& validade) {
  QString r = QStringLiteral("L") + lote + QStringLiteral("/V");
  // Lot AB1 valid until March 2025 gives "LAB1/V032025"; without a valid date the text ends at
  // "/V".
  if (validade.isValid())
    r += QStringLiteral("%1%2").arg(validade.month(), 2, 10, QChar(u'0')).arg(validade.year(), 2, 10, QChar(u'0'));
  return r;
}

// The screen's printer side: the pause after the printer reset keeps the window painting
// (user input held back) instead of freezing it.
class TEtqSistemaTela : public TEtqSistema {
 public:
  using TEtqSistema::TEtqSistema;
  // Runs a local event loop until the timer ends it. Paint and timer events go on meanwhile; user
  // input is kept in the queue, not dropped, which is why btnImprimirClick empties the queue
  // before it enables its button again.
  void Aguarda(int ms) override {
    QEventLoop espera;
    QTimer::singleShot(ms, Qt::PreciseTimer, &espera, &QEventLoop::quit);  // never early
    espera.exec(QEventLoop::ExcludeUserInputEvents);
  }
};

// The pages of a preview, one under the other, each painted when it comes into view.
class TFolhasPrevia : public QWidget {
 public:
  static constexpr int kMargem = 8;
  TFolhasPrevia(const TEtqPrevia& previa, QWidget* parent) : QWidget(parent), FPrevia(previa) {
    // Each page takes 152 pixels, its 144 dots and a margin, plus one more margin at the top:
    // three pages need 464.
    setFixedSize(TEtqPrevia::kLargura + 2 * kMargem, previa.Paginas() * Passo() + kMargem);
  }
  static int Passo() { return TEtqPrevia::kAlturaLinha + kMargem; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.fillRect(event->rect(), palette().dark());
    // Finds the pages the exposed area touches: from 200 to 400 the first is (200 - 8) / 152 = 1
    // and the last 400 / 152 = 2. Both ends are held within the existing pages, since Desenha does
    // not check its index.
    const int primeira = std::max(0, (event->rect().top() - kMargem) / Passo());
    const int ultima = std::min(FPrevia.Paginas() - 1, event->rect().bottom() / Passo());
    for (int i = primeira; i <= ultima; ++i) {
      p.save();
      // The page is moved but not scaled, one dot to a pixel, which lets the preview reuse its
      // text pictures. The restore below keeps the offsets from adding up.
      p.translate(kMargem, kMargem + i * Passo());
      FPrevia.Desenha(p, i);
      p.restore();
    }
  }

 private:
  // Held by reference: the preview must outlive this widget and keep its number of pages, because
  // the size is set once, in the constructor.
  const TEtqPrevia& FPrevia;
};

// Holds the wait cursor for the length of a block. Override cursors stack, so each one set must be
// restored; the destructor does it on early returns as well.
struct TCursorEspera {
  TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TfrmImprimeEtiquetas::TfrmImprimeEtiquetas(QWidget* AOwner) : TfrmModeloFormMateriais(AOwner) {
  setWindowTitle(QStringLiteral("Impressão de etiquetas"));
  resize(900, 520);

  // LoadData appends its values in exactly this order, so a field added or moved here must change
  // there too. NR_INICIAL and NR_FINAL keep the limits of the lot as loaded, the two _EDT fields
  // hold the range chosen within them, and QT_IMPRIMIR holds the number of units in that range.
  cdsItens = new TZQMemDataSet({{QStringLiteral("CD_PRODUTO"), QMetaType::Int},
                                {QStringLiteral("NM_PRODUTO"), QMetaType::QString, 100},
                                {QStringLiteral("CONCENTRACAO"), QMetaType::QString, 100},
                                {QStringLiteral("NM_LOTE"), QMetaType::QString, 30},
                                {QStringLiteral("DT_LOTE"), QMetaType::QDate},
                                {QStringLiteral("QT_ENTRADA"), QMetaType::Double},
                                {QStringLiteral("QT_IMPRIMIR"), QMetaType::Int},
                                {QStringLiteral("FL_IMPRIMIR"), QMetaType::QString, 1},
                                {QStringLiteral("NR_INICIAL"), QMetaType::Int},
                                {QStringLiteral("NR_FINAL"), QMetaType::Int},
                                {QStringLiteral("NR_INICIAL_EDT"), QMetaType::Int},
                                {QStringLiteral("NR_FINAL_EDT"), QMetaType::Int},
                                {QStringLiteral("NR_INICIAL_FINAL"), QMetaType::QString, 50}},
                               this);

  auto* layout = new QVBoxLayout(this);
  auto* entrada = new QHBoxLayout;
  ZQEdtEntrada = new QLineEdit(this);
  // At most nine digits, so the largest value, 999999999, still fits an int. Empty text passes the
  // validator and is refused in btnCarregarClick.
  ZQEdtEntrada->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
  ZQEdtEntrada->setMaximumWidth(120);
  btnCarregar = new QPushButton(QStringLiteral("Carregar"), this);
  auto* rotuloEntrada = new QLabel(QStringLiteral("Entrada (controle):"), this);
  rotuloEntrada->setBuddy(ZQEdtEntrada);
  entrada->addWidget(rotuloEntrada);
  entrada->addWidget(ZQEdtEntrada);
  entrada->addWidget(btnCarregar);
  entrada->addStretch(1);
  connect(ZQEdtEntrada, &QLineEdit::returnPressed, this, [this]() { btnCarregarClick(); });
  connect(btnCarregar, &QPushButton::clicked, this, [this]() { btnCarregarClick(); });
  layout->addLayout(entrada);

  ZQDBGrdItens = new TZQDBGrid(this);
  ZQDBGrdItens->TitleClickSorts = false;  // labels print in grid order: the order of the lots
  ZQDBGrdItens->SetDataSet(cdsItens);
  ZQDBGrdItens->SetColumns({ColunaDaGrade(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 8, Qt::AlignRight | Qt::AlignVCenter),
                            ColunaDaGrade(QStringLiteral("NM_PRODUTO"), QStringLiteral("Produto"), 30),
                            ColunaDaGrade(QStringLiteral("CONCENTRACAO"), QStringLiteral("Concentração"), 16),
                            ColunaDaGrade(QStringLiteral("NM_LOTE"), QStringLiteral("Lote"), 12),
                            ColunaDaGrade(QStringLiteral("DT_LOTE"), QStringLiteral("Validade"), 10, Qt::AlignLeft | Qt::AlignVCenter,
                                          QStringLiteral("dd/mm/yyyy")),
                            ColunaDaGrade(QStringLiteral("NR_INICIAL_FINAL"), QStringLiteral("Etiquetas"), 14),
                            ColunaDaGrade(QStringLiteral("FL_IMPRIMIR"), QStringLiteral("Imprimir?"), 8, Qt::AlignCenter)});
  ZQDBGrdItens->OnCellClick = [this](int row, const QString& field) { ZQDBGrdItensCellClick(row, field); };
  ZQDBGrdItens->OnDrawColumnCell = [this](int row, const QString& field, TZQCellStyle& style) {
    // Rows count from 0, so rows 1, 3, 5 and so on are shaded.
    if ((row + 1) % 2 == 0) style.background = kLinhaPar;
    if (field != QLatin1String("FL_IMPRIMIR")) return;
    const bool imprime = cdsItens->RowValue(row, field).toString() == QLatin1String("T");
    style.picture = ZQDBGrdItens->style()->standardIcon(imprime ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton);
    style.text = imprime ? QStringLiteral("Sim") : QStringLiteral("Não");
    style.hideText = true;
  };
  Alterarimpresso1 = new QAction(QStringLiteral("Alterar impressão"), this);
  connect(Alterarimpresso1, &QAction::triggered, this, [this]() { Alterarimpresso1Click(); });
  // With this policy a right click lists the actions added to the grid, so the action needs no
  // menu of its own.
  ZQDBGrdItens->setContextMenuPolicy(Qt::ActionsContextMenu);
  ZQDBGrdItens->addAction(Alterarimpresso1);
  layout->addWidget(ZQDBGrdItens, 1);

  pnlQuantidade = new QGroupBox(QStringLiteral("Configuração Personalizada Etiqueta"), this);
  auto* faixa = new QHBoxLayout(pnlQuantidade);
  const auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
  ZQEdtNR_INICIAL = new QLineEdit(pnlQuantidade);
  ZQEdtNR_FINAL = new QLineEdit(pnlQuantidade);
  // Empty text passes here too; PossoGravarQuantidade and btnConfirmaQuantidadeClick decide what
  // it means.
  for (QLineEdit* e : {ZQEdtNR_INICIAL, ZQEdtNR_FINAL}) e->setValidator(digitos);
  btnConfirmaQuantidade = new QPushButton(QStringLiteral("Confirmar"), pnlQuantidade);
  btnCancelaQuantidade = new QPushButton(QStringLiteral("Cancelar"), pnlQuantidade);
  auto* rotuloInicial = new QLabel(QStringLiteral("Nr. Inicial:"), pnlQuantidade);
  auto* rotuloFinal = new QLabel(QStringLiteral("Nr. Final:"), pnlQuantidade);
  rotuloInicial->setBuddy(ZQEdtNR_INICIAL);
  rotuloFinal->setBuddy(ZQEdtNR_FINAL);
  faixa->addWidget(rotuloInicial);
  faixa->addWidget(ZQEdtNR_INICIAL);
  faixa->addWidget(rotuloFinal);
  faixa->addWidget(ZQEdtNR_FINAL);
  faixa->addWidget(btnConfirmaQuantidade);
  faixa->addWidget(btnCancelaQuantidade);
  connect(btnConfirmaQuantidade, &QPushButton::clicked, this, [this]() { btnConfirmaQuantidadeClick(); });
  connect(btnCancelaQuantidade, &QPushButton::clicked, this, [this]() { btnCancelaQuantidadeClick(); });
  layout->addWidget(pnlQuantidade);

  pnlRodape = new QWidget(this);
  auto* rodape = new QHBoxLayout(pnlRodape);
  rodape->setContentsMargins(0, 0, 0, 0);
  lblTotal = new QLabel(kTotal.arg(0), pnlRodape);
  btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), pnlRodape);
  btnImprimir = new QPushButton(QStringLiteral("Imprimir"), pnlRodape);
  rodape->addWidget(lblTotal, 1);
  rodape->addWidget(btnVisualizar);
  rodape->addWidget(btnImprimir);
  connect(btnVisualizar, &QPushButton::clicked, this, [this]() { btnVisualizarClick(); });
  connect(btnImprimir, &QPushButton::clicked, this, [this]() { btnImprimirClick(); });
  layout->addWidget(pnlRodape);

  // Comes last because it enables and disables widgets that must exist by then.
  SetPanelQuantidade(false);
}

TfrmImprimeEtiquetas::~TfrmImprimeEtiquetas() = default;

void TfrmImprimeEtiquetas::LoadData(int Control) {
  // The later queries use this number and not the text of the entry field, so typing another
  // number without loading it does not change what is counted or printed.
  FControl = Control;
  ZQEdtEntrada->setText(QString::number(Control));
  // Emptied before the query, so that a failed read leaves an empty grid and not the lots of the
  // previous entry under the new number.
  cdsItens->EmptyDataSet();
  const auto lotes = createSimpleDS(QString::fromLatin1(kSelectLotes), {Control});
  // Kept for btnCarregarClick, which must tell a failed read from an entry without lots: both
  // leave the grid empty.
  FLeituraFalhou = !lotes->Active();
  if (FLeituraFalhou) {
    zq::MsgError(QStringLiteral("Não foi possível ler os lotes da entrada %1: %2").arg(Control).arg(LastError()), this);
    AtualizaTotal();
    return;
  }
  for (lotes->First(); !lotes->Eof(); lotes->Next()) {
    const auto campo = [&](const char* nome) { return lotes->FieldByName(QString::fromLatin1(nome)); };
    const int inicial = campo("NR_INICIAL")->AsInteger();
    const int final = campo("NR_FINAL")->AsInteger();
    // Each lot starts marked for printing with its whole range. QT_IMPRIMIR starts as the count of
    // unit records, not as the entered quantity, since each unit record gives one label. The lot
    // is passed as a variant and not as text, so that a NULL lot can still be matched as NULL
    // later.
    cdsItens->AppendRecord({campo("CD_PRODUTO")->AsInteger(), campo("NOME")->AsString(), campo("CONCENTRACAO")->AsString(),
                            campo("LOTE")->Value(), campo("VALIDADE")->Value(), campo("QUANTIDADE")->AsFloat(),
                            campo("QT_UNIDADES")->AsInteger(), QStringLiteral("T"), inicial, final, inicial, final,
                            Faixa(inicial, final)});
  }
  cdsItens->First();
  // Lot, expiry and range whole; the product's name keeps the width it was given.
  for (const QString& campo : {QStringLiteral("CD_PRODUTO"), QStringLiteral("CONCENTRACAO"), QStringLiteral("NM_LOTE"),
                               QStringLiteral("DT_LOTE"), QStringLiteral("NR_INICIAL_FINAL")})
    ZQDBGrdItens->resizeColumnToContents(ZQDBGrdItens->ColumnOf(campo));
  AtualizaTotal();
}

void TfrmImprimeEtiquetas::btnCarregarClick() {
  bool ok = false;
  const int control = ZQEdtEntrada->text().toInt(&ok);
  // Empty text fails the conversion and 0 is refused, so LoadData gets a positive number from
  // here.
  if (!ok || control <= 0) {
    zq::MsgWarning(QStringLiteral("Informe o número de controle da entrada."), this);
    FocarCampo(ZQEdtEntrada);
    return;
  }
  LoadData(control);
  // After a failed read LoadData has already shown its own message.
  if (!FLeituraFalhou && cdsItens->RecordCount() == 0)
    zq::MsgInformation(QStringLiteral("A entrada %1 não tem lotes com unidades etiquetadas.").arg(control), this);
}

// Adds up the units of the marked rows: 10 marked, 5 unmarked and 3 marked give 13. It must run
// after each change of a mark or a range, as the label does not follow the data by itself.
void TfrmImprimeEtiquetas::AtualizaTotal() {
  int total = 0;
  for (int i = 0; i < cdsItens->RecordCount(); ++i)
    if (cdsItens->RowValue(i, QStringLiteral("FL_IMPRIMIR")).toString() == QLatin1String("T"))
      total += cdsItens->RowValue(i, QStringLiteral("QT_IMPRIMIR")).toInt();
  lblTotal->setText(kTotal.arg(total));
}

void TfrmImprimeEtiquetas::ZQDBGrdItensCellClick(int row, const QString& field) {
  // Clicks in other columns, or outside the records, change no mark.
  if (field != QLatin1String("FL_IMPRIMIR") || row < 0 || row >= cdsItens->RecordCount()) return;
  // The clicked row is made the current record first, because Edit, the field and Post work on the
  // current record.
  cdsItens->SetRecNo(row);
  TZQField* imprimir = cdsItens->FieldByName(QStringLiteral("FL_IMPRIMIR"));
  cdsItens->Edit();
  imprimir->SetAsString(imprimir->AsString() == QLatin1String("T") ? QStringLiteral("F") : QStringLiteral("T"));
  cdsItens->Post();
  AtualizaTotal();
}

// Switches between choosing rows and typing a range. Both ways out of the panel, confirm and
// cancel, must come through here with false, or the grid, the footer and the entry field stay
// disabled. The typed range is written to the current record, so that record must not change while
// the panel is open.
void TfrmImprimeEtiquetas::SetPanelQuantidade(bool visible) {
  pnlQuantidade->setVisible(visible);
  // While a range is typed the row it belongs to stays: no other row, entry or print.
  for (QWidget* w : std::initializer_list<QWidget*>{ZQDBGrdItens, pnlRodape, ZQEdtEntrada, btnCarregar})
    w->setEnabled(!visible);
  if (!visible) return;
  zq::DistribuiAtalhos(this);  // the panel was hidden when the window first showed
  ZQEdtNR_INICIAL->setFocus();
}

void TfrmImprimeEtiquetas::Alterarimpresso1Click() {
  if (cdsItens->IsEmpty()) return;
  // Proposes the full limits of the lot, even when a narrower range was confirmed before; that
  // range stays in the record until a new one is confirmed.
  ZQEdtNR_INICIAL->setText(QString::number(cdsItens->FieldByName(QStringLiteral("NR_INICIAL"))->AsInteger()));
  ZQEdtNR_FINAL->setText(QString::number(cdsItens->FieldByName(QStringLiteral("NR_FINAL"))->AsInteger()));
  SetPanelQuantidade(true);
}

// Writes nothing to the record, so a range confirmed earlier remains in force.
void TfrmImprimeEtiquetas::btnCancelaQuantidadeClick() { SetPanelQuantidade(false); }

// Checks the typed range against the limits of the current lot and reports the first problem
// found. With limits 100 to 150, a start of 90 fails the first test, an end of 160 the fourth, and
// 120 to 110 the last, which is reached only when both numbers lie within the limits.
bool TfrmImprimeEtiquetas::PossoGravarQuantidade() {
  const int minimo = cdsItens->FieldByName(QStringLiteral("NR_INICIAL"))->AsInteger();
  const int maximo = cdsItens->FieldByName(QStringLiteral("NR_FINAL"))->AsInteger();
  // Empty text converts to 0, so it is refused as too small for a lot that starts above 0.
  const int inicio = ZQEdtNR_INICIAL->text().toInt();
  const int fim = ZQEdtNR_FINAL->text().toInt();
  // Shows the message, puts the cursor in the field to correct and returns false, so that each
  // test below can return its result directly.
  const auto recusa = [this](const QString& texto, const QString& caption, QLineEdit* foco) {
    zq::MsgBox(texto, caption, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::None, this);
    foco->setFocus();
    return false;
  };
  if (inicio < minimo)
    return recusa(QStringLiteral("Número inicial não pode ser menor que %1, verifique!").arg(minimo), kCaptionFaixa, ZQEdtNR_INICIAL);
  if (inicio > maximo)
    return recusa(QStringLiteral("Número inicial não pode ser maior que %1, verifique!").arg(maximo), kCaptionFaixa, ZQEdtNR_INICIAL);
  if (fim < minimo)
    return recusa(QStringLiteral("Número final não pode ser menor que %1, verifique!").arg(minimo), kCaptionFaixa, ZQEdtNR_FINAL);
  if (fim > maximo)
    return recusa(QStringLiteral("Número final não pode ser maior que %1, verifique!").arg(maximo), kCaptionFaixa, ZQEdtNR_FINAL);
  if (fim < inicio)
    return recusa(QStringLiteral("Número final não pode ser menor que número inicial, verifique!"),
                  QStringLiteral("Númeração inconsistente!"), ZQEdtNR_INICIAL);
  return true;
}

// The same count for the current record, whose product and lot it supplies.
int TfrmImprimeEtiquetas::ContaUnidades(int inicial, int final, QString* erro) {
  return ContaUnidades(cdsItens->FieldByName(QStringLiteral("CD_PRODUTO"))->AsInteger(),
                       cdsItens->FieldByName(QStringLiteral("NM_LOTE"))->Value(), inicial, final, erro);
}

// Returns -1 when the count could not be made, so 0 stays a real answer: no units in the range.
// Callers must test for a negative value before using the number.
int TfrmImprimeEtiquetas::ContaUnidades(int produto, const QVariant& lote, int inicial, int final, QString* erro) {
  TZQDataSet conta;
  conta.SetConnection(Connection());
  conta.SetCommandText(QString::fromLatin1(kContaUnidades).arg(FControl).arg(produto).arg(inicial).arg(final));
  // Bound as a variant, so the text of the lot is not spliced into the SQL.
  conta.ParamByName(QStringLiteral("LOTE"))->SetValue(lote);
  // A COUNT without grouping gives one row even when nothing matches, so an empty result counts as
  // a failure.
  if (!conta.Open(erro) || conta.IsEmpty()) return -1;
  return conta.Fields(0)->AsInteger();
}

void TfrmImprimeEtiquetas::btnConfirmaQuantidadeClick() {
  if (cdsItens->IsEmpty() || !PossoGravarQuantidade()) return;
  // A field without a number falls back to the limit of the lot. This matters when the check above
  // let empty text through as 0.
  const auto numero = [this](QLineEdit* e, const char* padrao) {
    bool ok = false;
    const int v = e->text().toInt(&ok);
    return ok ? v : cdsItens->FieldByName(QString::fromLatin1(padrao))->AsInteger();
  };
  const int inicial = numero(ZQEdtNR_INICIAL, "NR_INICIAL");
  const int final = numero(ZQEdtNR_FINAL, "NR_FINAL");
  QString erro;
  // Counted in the database and not worked out as final - inicial + 1, because the range can have
  // gaps: 100 to 109 may hold only 7 units of this lot.
  const int unidades = ContaUnidades(inicial, final, &erro);
  // The panel stays open and the record unchanged, so the user can confirm again.
  if (unidades < 0) {
    zq::MsgError(NaoFoiPossivelVerificar(QStringLiteral("as unidades do lote"), erro), this);
    return;
  }
  SetPanelQuantidade(false);
  // Range, count and displayed text are posted together because they must agree: ColetaEtiquetas
  // reads the labels by the range and compares their number with the count.
  cdsItens->Edit();
  cdsItens->FieldByName(QStringLiteral("NR_INICIAL_EDT"))->SetAsInteger(inicial);
  cdsItens->FieldByName(QStringLiteral("NR_FINAL_EDT"))->SetAsInteger(final);
  cdsItens->FieldByName(QStringLiteral("QT_IMPRIMIR"))->SetAsInteger(unidades);
  cdsItens->FieldByName(QStringLiteral("NR_INICIAL_FINAL"))->SetAsString(Faixa(inicial, final));
  cdsItens->Post();
  AtualizaTotal();
}

// Reads the labels of the marked rows, in grid order. It returns true with an empty list when
// nothing is marked, so callers test for that themselves. On false the user has already been told
// why, and the list may hold labels of earlier lots, which must not be used.
bool TfrmImprimeEtiquetas::ColetaEtiquetas(QList<TEtqDadosEtiqueta>& etiquetas) {
  etiquetas.clear();
  for (int row = 0; row < cdsItens->RecordCount(); ++row) {
    const auto valor = [&](const char* campo) { return cdsItens->RowValue(row, QString::fromLatin1(campo)); };
    if (valor("FL_IMPRIMIR").toString() != QLatin1String("T")) continue;
    const int produto = valor("CD_PRODUTO").toInt();
    const QVariant lote = valor("NM_LOTE");
    TZQDataSet ds;
    ds.SetConnection(Connection());
    ds.SetCommandText(QString::fromLatin1(kSelectEtiquetas)
                          .arg(FControl)
                          .arg(produto)
                          .arg(valor("NR_INICIAL_EDT").toInt())
                          .arg(valor("NR_FINAL_EDT").toInt()));
    ds.ParamByName(QStringLiteral("LOTE"))->SetValue(lote);
    QString erro;
    if (!ds.Open(&erro)) {
      zq::MsgError(QStringLiteral("Não foi possível ler as etiquetas: %1\r\nNenhuma etiqueta foi enviada.")
                       .arg(DescreveLote(lote, produto) + QStringLiteral(": ") + erro),
                   this);
      return false;
    }
    // Counted per lot, since the list goes on growing across lots and its size would not do for
    // the comparison below.
    int lidas = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
      TEtqDadosEtiqueta e;
      e.produto = ds.FieldByName(QStringLiteral("NM_PRODUTO"))->AsString();
      e.apresentacao = ds.FieldByName(QStringLiteral("APRESENTACAO"))->AsString();
      e.fracionadoPor = ds.FieldByName(QStringLiteral("FRACIONADO_POR"))->AsString();
      e.loteValidade = LoteValidade(ds.FieldByName(QStringLiteral("LOTE"))->AsString(),
                                    ds.FieldByName(QStringLiteral("VALIDADE"))->AsDate());
      e.fabricante = ds.FieldByName(QStringLiteral("NM_FABRICANTE"))->AsString();
      e.barcode = ds.FieldByName(QStringLiteral("CD_BARCODE"))->AsLargeInt();
      etiquetas << e;
      ++lidas;
    }
    // The count stored when the entry was loaded or its range confirmed; the labels just read are
    // measured against it.
    const int unidades = valor("QT_IMPRIMIR").toInt();
    // Every refusal sends nothing; the lot's text goes in last, as it is ("%" in it stays).
    const auto recusa = [&](const QString& motivo) {
      zq::MsgWarning(QString(motivo).replace(QStringLiteral("{lote}"), DescreveLote(lote, produto)) +
                         QStringLiteral("\r\nNenhuma etiqueta foi enviada."),
                     this);
      return false;
    };
    // Units the range holds now: another workstation may have moved some since the loading.
    QString erroConta;
    // The extra query runs only when the labels read differ from the stored count. With 10 units
    // stored and 8 labels read, a new count of 9 means the entry has changed, while a count of 10
    // means 2 units have no label.
    const int agora =
        lidas == unidades
            ? unidades
            : ContaUnidades(produto, lote, valor("NR_INICIAL_EDT").toInt(), valor("NR_FINAL_EDT").toInt(), &erroConta);
    // Tested first, as -1 would otherwise pass for a changed number of units.
    if (agora < 0) return recusa(QStringLiteral("Não foi possível conferir as unidades de {lote}: ") + erroConta);
    // Comes before the two tests below: those blame the product's records, which makes sense only
    // while the number of units is unchanged.
    if (agora != unidades)
      return recusa(QStringLiteral("{lote} tem agora %1 unidade(s) na faixa escolhida, e não %2: outra estação alterou a "
                                   "entrada. Carregue a entrada novamente.")
                        .arg(agora)
                        .arg(unidades));
    // A join that matches several records repeats the unit. DISTINCT drops identical rows, so the
    // extra ones differ in some printed field.
    if (lidas > unidades)
      return recusa(QStringLiteral("{lote} deu %1 etiqueta(s) para %2 unidade(s): há registros repetidos no cadastro do "
                                   "produto.")
                        .arg(lidas)
                        .arg(unidades));
    // The label query uses inner joins, so a unit whose user, manufacturer or hospital product is
    // missing yields no row, although ContaUnidades still counts it.
    if (lidas < unidades)
      return recusa(QStringLiteral("{lote} tem %1 unidade(s) sem etiqueta: falta o usuário que fracionou o lote, o "
                                   "fabricante ou o produto do hospital no cadastro do produto.")
                        .arg(unidades - lidas));
  }
  return true;
}

QString TfrmImprimeEtiquetas::GeraArquivos(const QList<TEtqDadosEtiqueta>& etiquetas, const QString& pasta,
                                           QStringList& arquivos) {
  // Writes the files without sending them. Declared outside the try block because the generator
  // keeps a pointer to it and it must live longer; its folder is also needed below.
  TEtqSistema sistema(TEtqOpcoes{pasta, TEtqEnvio::Nenhum});
  try {
    TEstGeraEtiquetas gerador(GetZQCODCLIENTE(), &sistema);
    for (const TEtqDadosEtiqueta& e : etiquetas)
      gerador.AdicionaEtiqueta(e.produto, e.apresentacao, e.fracionadoPor, e.loteValidade, e.fabricante, e.barcode);
    // Nothing is sent in this mode; the address is there because the generator refuses an empty
    // one.
    gerador.GeraEtiqueta(QStringLiteral("previa"));
  } catch (const EEtiquetaErro& e) {
    return e.Mensagem();
  }
  const QDir dir(sistema.PastaEtiquetas());
  arquivos.clear();
  // Sorting by name sets the order in which the files become pages. The folder must hold no other
  // run, whose files would match the pattern as well; MontaPrevia passes a new one for each call.
  for (const QString& nome : dir.entryList({QStringLiteral("*-???.TXT")}, QDir::Files, QDir::Name))
    arquivos << dir.filePath(nome);
  return {};
}

// Gathers the labels, has the generator write its real files and reads them back, so the preview
// shows the same commands the printer would get. Each failure is shown here; callers just stop on
// false.
bool TfrmImprimeEtiquetas::MontaPrevia(TEtqPrevia& previa) {
  QList<TEtqDadosEtiqueta> etiquetas;
  if (!ColetaEtiquetas(etiquetas)) return false;
  if (etiquetas.isEmpty()) {
    zq::MsgInformation(QStringLiteral("Nenhuma etiqueta marcada para impressão."), this);
    return false;
  }
  // The folder and its files are removed when this method returns; by then the preview holds the
  // pages in memory.
  QTemporaryDir pasta;
  QStringList arquivos;
  QString erro = pasta.isValid()
                     ? GeraArquivos(etiquetas, pasta.path(), arquivos)
                     : QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(pasta.errorString());
  // Reading appends pages, so the preview must start empty or the pages of an earlier call would
  // stay in front.
  previa = TEtqPrevia();
  if (erro.isEmpty()) erro = previa.AdicionaArquivos(arquivos);
  if (!erro.isEmpty()) {
    zq::MsgWarning(erro, this);
    return false;
  }
  return true;
}

bool TfrmImprimeEtiquetas::GravaPdfEtiquetas(const QString& arquivo) {
  TEtqPrevia previa;
  if (!MontaPrevia(previa)) return false;
  // Success shows no message; the result tells the caller.
  if (const QString erro = previa.GravaPdf(arquivo); !erro.isEmpty()) {
    zq::MsgWarning(erro, this);
    return false;
  }
  return true;
}

void TfrmImprimeEtiquetas::btnVisualizarClick() {
  // Declared before the dialog, so it is destroyed after the page widget and the PDF button, which
  // both refer to it.
  TEtqPrevia previa;
  {
    // The inner block ends the wait cursor before the dialog opens.
    const TCursorEspera cursor;
    if (!MontaPrevia(previa)) return;
  }
  QDialog janela(this);
  janela.setWindowTitle(QStringLiteral("Visualização das etiquetas"));
  // The pages are 847 pixels wide with their margins; the rest of the 891 is for the scroll bar
  // and the borders of the layout.
  janela.resize(TEtqPrevia::kLargura + 60, 600);
  auto* layout = new QVBoxLayout(&janela);
  auto* rolagem = new QScrollArea(&janela);
  auto* folhas = new TFolhasPrevia(previa, rolagem);
  rolagem->setWidget(folhas);
  layout->addWidget(rolagem, 1);
  auto* botoes = new QHBoxLayout;
  auto* btnPdf = new QPushButton(QStringLiteral("PDF"), &janela);
  auto* btnFechar = new QPushButton(QStringLiteral("Fechar"), &janela);
  botoes->addStretch(1);
  botoes->addWidget(btnPdf);
  botoes->addWidget(btnFechar);
  layout->addLayout(botoes);
  connect(btnFechar, &QPushButton::clicked, &janela, &QDialog::reject);
  // Saves the pages already on screen without reading the lots again, so the PDF matches the
  // preview even if the entry has changed since.
  connect(btnPdf, &QPushButton::clicked, &janela, [&janela, &previa]() {
    const QString arquivo = QFileDialog::getSaveFileName(&janela, QStringLiteral("Gravar etiquetas em PDF"),
                                                         QStringLiteral("etiquetas.pdf"), QStringLiteral("PDF (*.pdf)"));
    // An empty name means the user cancelled.
    if (arquivo.isEmpty()) return;
    const QString erro = previa.GravaPdf(arquivo);
    if (erro.isEmpty())
      zq::MsgInformation(QStringLiteral("Etiquetas gravadas em %1.").arg(QDir::toNativeSeparators(arquivo)), &janela);
    else
      zq::MsgWarning(erro, &janela);
  });
  zq::DistribuiAtalhos(&janela);
  zq::RunModal(&janela);
}

// Returns true only after the files were sent without an error. The steps run from cheap to final:
// labels gathered, folder and address checked, then files written and sent, so a refusal in the
// early steps leaves nothing half printed.
bool TfrmImprimeEtiquetas::ImprimeEtiquetas() {
  // Cleared first, so that a refused run does not show the warnings of the run before it.
  FAvisos.clear();
  QList<TEtqDadosEtiqueta> etiquetas;
  if (!ColetaEtiquetas(etiquetas)) return false;
  if (etiquetas.isEmpty()) {
    zq::MsgInformation(QStringLiteral("Nenhuma etiqueta marcada para impressão."), this);
    return false;
  }
  const QString endereco = GloGetConfZQMateriais().EnderecoImpressoraEtiqueta;
  // The files live only until they are sent: by default in a folder of the run's own.
  QTemporaryDir pastaDaCorrida;
  // The temporary folder matters only when FPastaEtiquetas names no other, so its failure is
  // ignored otherwise.
  if (FPastaEtiquetas.isEmpty() && !pastaDaCorrida.isValid()) {
    zq::MsgWarning(QStringLiteral("As etiquetas não foram impressas: não foi possível criar uma pasta temporária (%1).")
                       .arg(pastaDaCorrida.errorString()),
                   this);
    return false;
  }
  const QString pasta = FPastaEtiquetas.isEmpty() ? pastaDaCorrida.path() : FPastaEtiquetas;
  // Direct sending works in this thread and reports a failure as an exception. With scripts the
  // result would not be known and the temporary folder could be gone before they had read the
  // files.
  TEtqSistemaTela sistema(TEtqOpcoes{pasta, TEtqEnvio::Direto});
  // The generator refuses a bad address as well; checking here adds the hint about where to
  // configure the printer.
  if (const QString recusa = sistema.ValidaEndereco(endereco); !recusa.isEmpty()) {
    zq::MsgWarning(recusa + QStringLiteral("\r\nConfigure a etiquetadora nas configurações de materiais."), this);
    return false;
  }
  try {
    TEstGeraEtiquetas gerador(GetZQCODCLIENTE(), &sistema);
    for (const TEtqDadosEtiqueta& e : etiquetas)
      gerador.AdicionaEtiqueta(e.produto, e.apresentacao, e.fracionadoPor, e.loteValidade, e.fabricante, e.barcode);
    gerador.GeraEtiqueta(endereco);
    // Copied because the generator, which owns the list, ends with this block.
    FAvisos = gerador.Avisos();
  } catch (const EEtiquetaErro& e) {
    zq::MsgWarning(QStringLiteral("As etiquetas não foram impressas.\r\n") + e.Mensagem(), this);
    return false;
  }
  if (!FAvisos.isEmpty()) {
    // What the printer's code page lacks was printed as "?": said, at most ten at a time.
    QStringList linhas = FAvisos.mid(0, 10);
    // With 13 warnings the message shows ten and then "… e mais 3 aviso(s).".
    if (FAvisos.size() > 10) linhas << QStringLiteral("… e mais %1 aviso(s).").arg(FAvisos.size() - 10);
    zq::MsgWarning(QStringLiteral("As etiquetas foram enviadas, mas:\r\n") + linhas.join(QStringLiteral("\r\n")), this);
  }
  return true;
}

void TfrmImprimeEtiquetas::btnImprimirClick() {
  const QString texto = lblTotal->text();  // put back at once when nothing was sent
  btnImprimir->setEnabled(false);
  lblTotal->setText(QStringLiteral(" Enviando etiquetas para impressora... aguarde..."));
  lblTotal->setStyleSheet(QStringLiteral("color: red;"));
  // Paints at once: the sending below occupies this thread, and an ordinary update could wait
  // until it is over.
  pnlRodape->repaint();
  bool enviado = false;
  {
    const TCursorEspera cursor;
    // Raised while the send runs, because the pause in Aguarda handles events and a close request
    // could arrive in the middle of it; closeEvent refuses it while this is set.
    FImprimindo = true;
    enviado = ImprimeEtiquetas();
    FImprimindo = false;
  }
  // Clicks made while it was sending reach the button while it is still disabled, and are
  // dropped: the labels are not sent a second time.
  QCoreApplication::processEvents();
  // Must stay after the events are processed, or a click held back during the sending would start
  // a second print.
  btnImprimir->setEnabled(true);
  lblTotal->setStyleSheet(QString());
  if (!enviado) {
    // The text saved at the start replaces the progress message, as the marks and ranges have not
    // changed.
    lblTotal->setText(texto);
    return;
  }
  // The label is also the context of the timer below: if the window is destroyed within that
  // second, the callback is dropped with it.
  lblTotal->setText(QStringLiteral(" Envio concluído..."));
  // The remembered text comes back a second later, without holding the window meanwhile.
  QTimer::singleShot(1000, lblTotal, [this]() { AtualizaTotal(); });
}

void TfrmImprimeEtiquetas::FormClose() { cdsItens->Close(); }

void TfrmImprimeEtiquetas::keyPressEvent(QKeyEvent* event) {
  // Esc in the range panel leaves the panel, not the screen.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && pnlQuantidade->isVisible()) {
    // Esc together with a modifier key, or with the panel hidden, goes on to the base class.
    btnCancelaQuantidadeClick();
    return;
  }
  TfrmModeloFormMateriais::keyPressEvent(event);
}

void TfrmImprimeEtiquetas::closeEvent(QCloseEvent* event) {
  // The pause after the printer reset keeps the window painting: it stays open meanwhile.
  if (FImprimindo) {
    // The event must be refused explicitly, and the dataset stays open for the print still
    // running.
    event->ignore();
    return;
  }
  // Reached only when no print is running, so the rows are not taken away from under it.
  FormClose();
  TfrmModeloFormMateriais::closeEvent(event);
}
