/*
 * Builds a modal form with two product blocks, the upper one filled once from the constructor
 * argument and the lower one following what the user picks. Executa drives it: it creates the
 * form, waits for it to close, then reads fCodigoProdutoTransferencia, which stays 0 unless a
 * confirmation stores a code. Confirming runs recusaSubstituto first, and a refusal keeps the form
 * open for another choice. The SQL here only reads; acting on the returned code is left to the
 * caller.
 */
#include "uSubstituiProdutoReferencia.h"

#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQModal.h"
#include "forms/ZQSearch.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString kPesquisa = QStringLiteral(
    "SELECT CD_PRODUTO_HOSP, NM_PRODUTO, APRESENTACAO, CD_UNIDADE, FL_MAT_MED FROM EST_PRODUTOS_HOSPITAL");
// The LEFT JOINs keep the product's row even when its group or unit has no match. A group code 12
// with no row in ESTGRUPOS then shows as "12 - ".
const QString kDados = QStringLiteral(
    "SELECT H.CD_GRUPO || ' - ' || COALESCE(G.DESCRICAO, '') AS CD_NM_GRUPO, "
    "H.CD_UNIDADE || ' - ' || COALESCE(U.DESCRICAO, '') AS CD_NM_UNIDADE, H.APRESENTACAO "
    "FROM EST_PRODUTOS_HOSPITAL H LEFT JOIN ESTGRUPOS G ON (H.CD_GRUPO = G.CODGRUPO) "
    "LEFT JOIN ESTUNIDADE U ON (H.CD_UNIDADE = U.SIGLA) WHERE H.CD_PRODUTO_HOSP = %d");
// N is the replacement and E the product being deleted, so the codes must be passed in that order.
// The two conditions pair single products, so no row comes back if either one is missing.
const QString kSituacao = QStringLiteral(
    "SELECT N.FL_STATUS, N.FL_MAT_MED, E.FL_MAT_MED FROM EST_PRODUTOS_HOSPITAL N, EST_PRODUTOS_HOSPITAL E "
    "WHERE N.CD_PRODUTO_HOSP = %d AND E.CD_PRODUTO_HOSP = %d");
const QString kMsgNaoLocalizado = QStringLiteral("O produto informado não foi localizado, verifique!");
}  // namespace

TfrmSubstituiProdutoReferencia::TfrmSubstituiProdutoReferencia(QWidget* AOwner, int produtoExclusao)
    : TfrmModeloMdiChild(AOwner), FcodigoProdutoExclusao(produtoExclusao) {
  setWindowTitle(QStringLiteral("Substituição de produto de referência"));
  auto* layout = new QVBoxLayout(this);
  auto* area = new QWidget;
  layout->addWidget(area);
  TZQFormBuilder b(area);
  // Builds one code lookup with its name display and adds it as a new line of the form. The param
  // text becomes the bind name in the query, so each of the two lookups has its own.
  auto lookup = [&](const QString& param, const QString& legenda) {
    auto* l = new TZQLockup;
    l->CommandText = QStringLiteral("SELECT NM_PRODUTO FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP=:%1").arg(param);
    l->ResultField = QStringLiteral("NM_PRODUTO");
    l->SetMessages({kMsgNaoLocalizado, QStringLiteral("Item não localizado!"), {}, {}});
    // At most nine digits, so the largest code, 999999999, still fits the int that toInt() yields.
    // An empty field is accepted too.
    l->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), l));
    // The code with the name beside it, under one caption; the name shows whole.
    auto* par = new QWidget;
    auto* h = new QHBoxLayout(par);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(l);
    h->addWidget(l->Display(), 1);
    l->setFixedWidth(l->fontMetrics().averageCharWidth() * 10 + 28);
    l->Display()->setMinimumWidth(l->Display()->fontMetrics().averageCharWidth() * 60);
    auto* rotulo = new QLabel(legenda);
    rotulo->setBuddy(l);
    b.Linha().Add(par, rotulo);
    return l;
  };
  lkpExclusao = lookup(QStringLiteral("CD_PRODUTO_EXCLUSAO"), QStringLiteral("Produto a ser excluído:"));
  edtGrupoExclusao = b.Linha().EditLivre(QStringLiteral("Grupo:"));
  edtUnidadeExclusao = b.EditLivre(QStringLiteral("Unidade:"), 22);
  edtApresentacaoExclusao = b.Linha().EditLivre(QStringLiteral("Apresentação:"));
  // The product to be deleted is fixed by the caller, so its whole block is disabled.
  for (QWidget* w : QList<QWidget*>{lkpExclusao, edtGrupoExclusao, edtUnidadeExclusao, edtApresentacaoExclusao})
    w->setEnabled(false);
  lkpInsercao = lookup(QStringLiteral("CD_PRODUTO_INSERCAO"), QStringLiteral("Produto a ser utilizado:"));
  edtGrupoInsercao = b.Linha().EditLivre(QStringLiteral("Grupo:"));
  edtUnidadeInsercao = b.EditLivre(QStringLiteral("Unidade:"), 22);
  edtApresentacaoInsercao = b.Linha().EditLivre(QStringLiteral("Apresentação:"));
  SetEditsSomenteLeitura({edtGrupoInsercao, edtUnidadeInsercao, edtApresentacaoInsercao});

  FPesquisa = new TZQSearch(this);
  FPesquisa->Setup(kPesquisa,
                   {QStringLiteral("CD_PRODUTO_HOSP"), QStringLiteral("NM_PRODUTO"), QStringLiteral("APRESENTACAO"),
                    QStringLiteral("CD_UNIDADE"), QStringLiteral("FL_MAT_MED")},
                   {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Apresentação"),
                    QStringLiteral("Unidade"), QStringLiteral("Tipo")},
                   QStringLiteral("NM_PRODUTO"), QStringLiteral("CD_PRODUTO_HOSP"));
  lkpInsercao->SetSearch(FPesquisa);
  // Runs after each search of the replacement code. Clearing on a miss keeps the previous
  // product's group, unit and presentation from standing beside a code that was not found.
  lkpInsercao->OnAfterFind = [this](TZQLockup& l, bool found, const QVariantMap&) {
    if (found) carregaDados(l.text(), edtGrupoInsercao, edtUnidadeInsercao, edtApresentacaoInsercao);
    else
      for (TZQEdit* e : {edtGrupoInsercao, edtUnidadeInsercao, edtApresentacaoInsercao}) e->clear();
  };

  auto* botoes = new QHBoxLayout;
  btnConfirmar = new QPushButton(QStringLiteral("Confirmar"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
  // Enter on a button presses it, as on the record screens.
  for (QPushButton* botao : {btnConfirmar, btnCancelar}) botao->setAutoDefault(true);
  botoes->addStretch();
  botoes->addWidget(btnConfirmar);
  botoes->addWidget(btnCancelar);
  layout->addLayout(botoes);
  SetControleSemValidacao(btnCancelar);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });

  // The upper lookup has no OnAfterFind handler, so its displays are filled here by hand once the
  // code is found. With a code of 0 or less the upper block stays empty.
  if (FcodigoProdutoExclusao > 0) {
    lkpExclusao->setText(QString::number(FcodigoProdutoExclusao));
    if (lkpExclusao->FindRecord(true))
      carregaDados(lkpExclusao->text(), edtGrupoExclusao, edtUnidadeExclusao, edtApresentacaoExclusao);
  }
  // Makes the form a window of its own although it has a parent. Qt hides a widget when its flags
  // change, so this comes before the form is shown.
  setWindowFlags(Qt::Window);
}

int TfrmSubstituiProdutoReferencia::Executa(QWidget* AOwner, int produtoExclusao) {
  auto* form = new TfrmSubstituiProdutoReferencia(AOwner, produtoExclusao);
  // With delete-on-close the form would already be gone when its result is read below; it is
  // deleted explicitly instead.
  form->setAttribute(Qt::WA_DeleteOnClose, false);  // the choice is read after it closes
  form->lkpInsercao->setFocus();
  form->ShowModal();
  const int escolhido = form->fCodigoProdutoTransferencia;
  delete form;
  return escolhido;
}

// Text that is not a number becomes code 0. When the query fails or finds no row, the three
// displays keep what they had.
void TfrmSubstituiProdutoReferencia::carregaDados(const QString& codigo, TZQEdit* grupo, TZQEdit* unidade,
                                                  TZQEdit* apresentacao) {
  auto ds = createSimpleDS(kDados, {codigo.trimmed().toInt()});
  if (!ds->Active() || ds->IsEmpty()) return;
  grupo->setText(ds->FieldByName(QStringLiteral("CD_NM_GRUPO"))->AsString());
  unidade->setText(ds->FieldByName(QStringLiteral("CD_NM_UNIDADE"))->AsString());
  apresentacao->setText(ds->FieldByName(QStringLiteral("APRESENTACAO"))->AsString());
}

// Returns the first reason that applies. Comparing the codes comes first because it needs no
// query.
QString TfrmSubstituiProdutoReferencia::recusaSubstituto(int codigo) {
  if (codigo == FcodigoProdutoExclusao)
    return QStringLiteral("O produto a ser utilizado deve ser outro que não o produto a ser excluído, verifique!");
  auto ds = createSimpleDS(kSituacao, {codigo, FcodigoProdutoExclusao});
  // Tested before IsEmpty so that a failed query is reported as such and not as a product that
  // does not exist.
  if (!ds->Active()) return NaoFoiPossivelVerificar(QStringLiteral("o produto a ser utilizado"), LastError());
  if (ds->IsEmpty()) return kMsgNaoLocalizado;
  // Only "T" counts as active; a blank or any other status is refused.
  if (ds->Fields(0)->AsString().trimmed() != QLatin1String("T"))
    return QStringLiteral("O produto informado encontra-se desativado, verifique!");
  if (ds->Fields(1)->AsString().trimmed() != ds->Fields(2)->AsString().trimmed())
    return QStringLiteral("O produto a ser utilizado deve ser do mesmo tipo (material ou medicamento) do produto a ser "
                          "excluído, verifique!");
  return {};
}

// The replacement is checked again here because the lookup only establishes that the code exists,
// not its status or type. For example, when deleting 120, typing 120 is found by the lookup but
// refused here.
void TfrmSubstituiProdutoReferencia::btnConfirmarClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnConfirmar->setEnabled(false);
  const bool sim = zq::MsgBox(QStringLiteral("Tem certeza que deseja efetuar a transferencia?\r\nEsta operação não poderá "
                                             "ser cancelada!  "),
                              QStringLiteral("Efetuando transferência."), zq::DlgIcon::Information,
                              {zq::DlgButton::Yes, zq::DlgButton::No}, zq::DlgButton::No, this) == zq::DlgButton::Yes;
  QString recusa;
  // An empty field gives 0, which skips the check and closes the form with 0, the same value as no
  // replacement.
  const int codigo = lkpInsercao->text().trimmed().toInt();
  if (sim && codigo > 0) recusa = recusaSubstituto(codigo);
  QApplication::restoreOverrideCursor();
  btnConfirmar->setEnabled(true);
  if (!sim) return;
  // The cursor and button are restored by now, so the user can correct the code and confirm again.
  if (!recusa.isEmpty()) {
    zq::MsgBox(recusa, QStringLiteral("Substituição de produto de referência"), zq::DlgIcon::Information,
               {zq::DlgButton::Ok}, zq::DlgButton::None, this);
    FocarCampo(lkpInsercao);
    return;
  }
  // Stored before the modal result is set, since Executa reads it as soon as ShowModal returns.
  fCodigoProdutoTransferencia = codigo;
  SetModalResult(zq::mrOk);
}

// Answering No leaves the form open with the typed code untouched.
void TfrmSubstituiProdutoReferencia::btnCancelarClick() {
  if (zq::MsgBox(QStringLiteral("Tem certeza que deseja cancelar esta operação?"), QStringLiteral("Cancelando operação."),
                 zq::DlgIcon::Information, {zq::DlgButton::Yes, zq::DlgButton::No}, zq::DlgButton::No,
                 this) == zq::DlgButton::Yes) {
    fCodigoProdutoTransferencia = 0;
    SetModalResult(zq::mrCancel);
  } else {
    FocarCampo(lkpInsercao);
  }
}
