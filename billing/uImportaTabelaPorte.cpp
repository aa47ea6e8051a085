/*
 * Runs a modal dialog that copies size classes from one billing table to another. The destination
 * is fixed by the constructor argument and shown read-only; leaving the source field loads that
 * table's classes into the selection list through CarregaItens. Confirming calls
 * ImportaDadosPorte, which reads each selected class again by its ID, gathers the inserts and runs
 * them together at the end. The row code in the list is the ID of the source class, and this links
 * the two steps.
 */
#include "uImportaTabelaPorte.h"

#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Filled in two stages: Format puts the excluded table code in place of %d, while
// :CD_TABELA_ORIGEM stays in the text as the lookup's parameter.
const QString kTabela = QStringLiteral(
    "SELECT NM_CONF_TABELA, TP_TABELA FROM FAT_CONF_TABELAS WHERE CD_CONF_TABELA <> %d AND CD_CONF_TABELA = :CD_TABELA_ORIGEM");
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TfrmImportaTabelaPorte::TfrmImportaTabelaPorte(QWidget* AOwner, int CD_TABELA)
    : TfrmModeloMdiChild(AOwner), FDestino(CD_TABELA) {
  setObjectName(QStringLiteral("frmImportaTabelaPorte"));
  setWindowTitle(QStringLiteral("Importar portes de outra tabela"));
  setWindowFlags(Qt::Dialog);
  memTabelas = new TZQMemDataSet({{QStringLiteral("CD_TABELA_ORIGEM"), QMetaType::Int},
                                  {QStringLiteral("CD_TABELA_DESTINO"), QMetaType::Int}},
                                 this);
  auto* root = new QVBoxLayout(this);
  auto* topo = new QWidget;
  root->addWidget(topo);
  TZQFormBuilder b(topo, memTabelas);
  lkpDestino = b.Lockup(QStringLiteral("CD_TABELA_DESTINO"), S("Tabela de destino:"),
                        QStringLiteral("SELECT NM_CONF_TABELA, TP_TABELA FROM FAT_CONF_TABELAS WHERE CD_CONF_TABELA = "
                                       ":CD_TABELA_DESTINO"),
                        QStringLiteral("NM_CONF_TABELA;TP_TABELA"));
  lkpDestino->ActiveRecordField = QStringLiteral("FL_ATIVO");
  SetEditSomenteLeitura(lkpDestino);
  b.Linha();
  // The destination has not been looked up yet, so -1 stands in as the excluded code; the command
  // text is set again further down.
  lkpOrigem = b.Lockup(QStringLiteral("CD_TABELA_ORIGEM"), S("Tabela de origem:"), Format(kTabela, {-1}),
                       QStringLiteral("NM_CONF_TABELA;TP_TABELA"));
  lkpOrigem->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpOrigem->SetMessages({S("O registro informado não foi encontrado, verifique!"), S("Registro não localizado!"),
                          S("O registro informado encontra-se desativado, verifique!"), S("Registro não desativado!")});
  auto* src = new TZQSearch(this);
  // The search leaves out the destination as well, so that a table is not offered as its own
  // source.
  src->Setup(QStringLiteral("SELECT CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA FROM FAT_CONF_TABELAS WHERE "
                            "CD_CONF_TABELA <> %1").arg(FDestino),
             {QStringLiteral("CD_CONF_TABELA"), QStringLiteral("NM_CONF_TABELA"), QStringLiteral("TP_TABELA")},
             {S("Código"), QStringLiteral("Tabela"), QStringLiteral("Tipo")}, QStringLiteral("NM_CONF_TABELA"),
             QStringLiteral("CD_CONF_TABELA"));
  src->doDisplayOnlyActive = true;
  lkpOrigem->SetSearch(src);
  // Runs when the source field is left. An unresolved source closes the list, so classes of a
  // previously chosen table cannot stay on screen and be imported under another code.
  OnExit(lkpOrigem, [this] {
    if (lkpOrigem->Found()) CarregaItens();
    else frmCfgItens->CleanDataSet();
  });
  frmCfgItens = new TFrameConfiguracao;
  root->addWidget(frmCfgItens, 1);
  auto* botoes = new QWidget;
  root->addWidget(botoes);
  TZQFormBuilder bb(botoes);
  btnGravar = bb.Botao(QStringLiteral("Gravar"));
  btnCancelar = bb.Botao(QStringLiteral("Cancelar"));
  SetControleSemValidacao(btnCancelar);
  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { SetModalResult(zq::mrCancel); });

  AppendTabelas({memTabelas});
  // The key must be set before the next statement, which asks Found() for the result. With
  // destination 5 found, the source query excludes 5; otherwise it keeps excluding -1.
  lkpDestino->SetKey(QString::number(FDestino));
  lkpOrigem->CommandText = Format(kTabela, {lkpDestino->Found() ? FDestino : -1});
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  // The constructor does not return until the dialog closes, so all controls, handlers and keys
  // have to be in place before this call.
  ShowModal();
}

void TfrmImportaTabelaPorte::CarregaItens() {
  auto ds = createSimpleDS(QStringLiteral("SELECT * FROM FAT_CONF_TABELAS_PORTE WHERE CD_TABELA = %d ORDER BY ID"),
                           {lkpOrigem->text().trimmed().toInt()});
  // The old rows go before the result of the read is checked, so a failed read leaves a closed
  // list and not the classes of another table.
  frmCfgItens->CleanDataSet();
  if (!ds->Active()) {
    zq::MsgError(S("Não foi possível ler os portes da tabela de origem:\r\n%1").arg(LastError()), this);
    return;
  }
  // The placeholder row makes ItemAdd create the dataset, and deleting it leaves the list open but
  // empty. A source table without classes thus shows an open list with its buttons enabled.
  frmCfgItens->ItemAdd(0, QString(), false);  // opens the list
  frmCfgItens->ItemDel(0);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    auto v = [&](const char* f) { return ds->FieldByName(QLatin1String(f))->AsString().trimmed(); };
    // All four texts are passed to one arg call, so a percent sign inside a code is not taken for
    // a placeholder. ItemAdd cuts the finished text to 100 characters.
    frmCfgItens->ItemAdd(ds->FieldByName(QStringLiteral("ID"))->AsInteger(),
                         S("Porte: %1.  Tipo: %2. Tipo Valor: %3. Valor: %4.")
                             .arg(v("CD_PORTE"), v("TP_PORTE"), v("TP_VL_PORTE"),
                                  FormatFloat(QStringLiteral("#,0.000"), ds->FieldByName(QStringLiteral("VL_PORTE"))->AsFloat())),
                         true);
  }
  frmCfgItens->cdsItens->First();
}

// Database writes wait until the loop has ended, so a failed read or a missing new ID can return
// false with nothing inserted.
bool TfrmImportaTabelaPorte::ImportaDadosPorte() {
  const int origem = lkpOrigem->text().trimmed().toInt();
  TZQDataSet* itens = frmCfgItens->cdsItens;
  QStringList comandos;
  bool algum = false;
  for (int i = 0; i < itens->RecordCount(); ++i) {
    if (itens->RowValue(i, QStringLiteral("STATUS")).toString() != QLatin1String("T")) continue;
    algum = true;
    // The class is read again by ID and source table, together with a count of destination rows of
    // the same kind and code. A row that has since disappeared, or no longer belongs to that
    // source, comes back empty and is skipped.
    auto ds = createSimpleDS(QStringLiteral("SELECT P.*, (SELECT COUNT(*) FROM FAT_CONF_TABELAS_PORTE D WHERE "
                                            "D.CD_TABELA = %d AND D.TP_PORTE = P.TP_PORTE AND D.CD_PORTE = P.CD_PORTE) "
                                            "AS JA_EXISTE FROM FAT_CONF_TABELAS_PORTE P WHERE P.ID = %d AND P.CD_TABELA = %d"),
                             {FDestino, itens->RowValue(i, QStringLiteral("CODIGO")).toInt(), origem});
    if (!ds->Active()) return false;
    if (ds->IsEmpty() || ds->FieldByName(QStringLiteral("JA_EXISTE"))->AsInteger() > 0) continue;
    const int id = GeraProximoRegistro(QStringLiteral("FAT_CONF_TABELAS_PORTE"), QStringLiteral("ID"));
    if (id <= 0) return false;
    auto v = [&](const char* f) { return QuotedStr(ds->FieldByName(QLatin1String(f))->AsString().trimmed()); };
    comandos << Format(QStringLiteral("INSERT INTO FAT_CONF_TABELAS_PORTE (ID, CD_TABELA, TP_PORTE, CD_PORTE, "
                                      "TP_VL_PORTE, VL_PORTE, FL_ATIVO) VALUES (%d, %d, %s, %s, %s, %s, %s)"),
                       {id, FDestino, v("TP_PORTE"), v("CD_PORTE"), v("TP_VL_PORTE"),
                        FormataValorSQL(ds->FieldByName(QStringLiteral("VL_PORTE"))->AsFloat()), v("FL_ATIVO")});
  }
  if (!algum) return false;
  // Having nothing left to insert counts as success: if 3 classes are selected and the destination
  // holds all 3, no command is run and the result is true. With 1 of the 3 present, two inserts
  // are run.
  return comandos.isEmpty() || ExecQuery(comandos, 200);
}

void TfrmImportaTabelaPorte::btnGravarClick() {
  // Disabled while the import runs so that a second click cannot start another one.
  btnGravar->setEnabled(false);
  const bool ok = ImportaDadosPorte();
  btnGravar->setEnabled(true);
  zq::MsgBox(ok ? S("Dados importados com sucesso!") : S("Erro ao importar os dados!"), S("Importação!"),
             zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
  // The dialog closes after a failure too, with mrCancel, so the caller can tell from the modal
  // result whether the import succeeded.
  SetModalResult(ok ? zq::mrOk : zq::mrCancel);
}
