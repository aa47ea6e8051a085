/*
 * Edits the beds of one room, with a room field placed above the form's usual key. EscolheQuarto
 * validates the room, points the dataset at its beds and unlocks the bed number, and until then
 * FQuarto is 0 and no bed can be opened. A bed is opened by typing its number, by activating its
 * tile or by Enter on an empty number, and these routes meet in ZQDBEdtBtn1Exit. On saving,
 * possoGravarCadastro stores the active flag and date in members, and executeAfterSave turns them
 * into the bed's status inside the same transaction. Tiles are read again after a save or
 * deletion, whatever its outcome.
 */
#include "uCadLeito.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>

#include "forms/ZQDialogs.h"
#include "forms/ZQSearch.h"

using namespace zq::estrutura;

namespace {
const QString kSelectSemQuarto = QStringLiteral("SELECT * FROM INT_LEITO WHERE CD_LEITO = :CD_LEITO");
// Filled in two steps: Format puts the room in place of %d when the room is chosen, and :CD_LEITO
// stays as a parameter for the bed. Room 12 gives "CD_QUARTO = 12 AND CD_LEITO = :CD_LEITO".
const QString kSelectDoQuarto = QStringLiteral("SELECT * FROM INT_LEITO WHERE CD_QUARTO = %d AND CD_LEITO = :CD_LEITO");
// The left joins keep a room in the result when its type, sector or medical area has no matching
// row; the name then comes back null.
const QString kQuarto = QStringLiteral(
    "SELECT Q.CD_QUARTO, Q.CD_TIPO_QUARTO, Q.CD_SETOR, Q.CD_ESPECIALIDADE, Q.NM_QUARTO, Q.FL_ATIVO, T.NM_TIPO_QUARTO, "
    "S.SETOR, E.NM_ESPECIALIDADE FROM INT_QUARTO Q LEFT JOIN INT_TIPO_QUARTO T ON T.CD_TIPO_QUARTO = Q.CD_TIPO_QUARTO "
    "LEFT JOIN SETORES S ON S.CODIGO = Q.CD_SETOR LEFT JOIN GLO_ESPECIALIDADES E ON "
    "E.CD_ESPECIALIDADE = Q.CD_ESPECIALIDADE WHERE Q.CD_QUARTO = %d");
// The tiles with their statuses in one statement.
const QString kTiles = QStringLiteral(
    "SELECT CD_LEITO, CD_LEITO || ' - ' || COALESCE(NM_LEITO, '') AS CD_NM_LEITO, STATUS_ORD "
    "FROM PP_INT_GET_MAPA_LEITOS(CURRENT_TIMESTAMP, NULL, %d) ORDER BY CD_LEITO");
const QString kPesquisaQuarto = QStringLiteral(
    "SELECT Q.CD_QUARTO, Q.NM_QUARTO, T.NM_TIPO_QUARTO, S.SETOR FROM INT_QUARTO Q "
    "LEFT JOIN INT_TIPO_QUARTO T ON T.CD_TIPO_QUARTO = Q.CD_TIPO_QUARTO LEFT JOIN SETORES S ON S.CODIGO = Q.CD_SETOR");
// The first letter of each text is what TIPO stores, and the order must match the "IOR" string
// that ZQDataSet1AfterEdit searches. A new type needs a distinct initial and a change in both
// places.
const QStringList kTipos{QStringLiteral("INTERNAMENTO"), QStringLiteral("OBSERVAÇÃO"), QStringLiteral("RECUPERAÇÃO")};
// One past the highest number, so gaps are not reused: beds 1, 2 and 5 give 6. A room without beds
// gives 1.
const QString kProximoLeito =
    QStringLiteral("SELECT COALESCE(MAX(CD_LEITO), 0) + 1 FROM INT_LEITO WHERE CD_QUARTO = %d");
const QString kMsgNumero = QStringLiteral("O número do leito deve ser um número inteiro maior que zero, verifique!");
const QString kLeitoExiste = QStringLiteral("SELECT 1 FROM INT_LEITO WHERE CD_QUARTO = %d AND CD_LEITO = %d");
}  // namespace

TfrmCadLeito::TfrmCadLeito(QWidget* AOwner) : TfrmCadEstrutura(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de leitos"));
  DeclaraCadastro(kSelectSemQuarto, QStringLiteral("CD_LEITO"), QStringLiteral("NM_LEITO"));
  // Bed numbers start again in each room, so the room is part of the key.
  ZQDataSet1->SetKeyFields({QStringLiteral("CD_QUARTO"), QStringLiteral("CD_LEITO")});
  SetCampoAtivo(QString());
  ZQDBEdtBtn1->SetLabelCaption(QStringLiteral("Leito:"));
  ZQDBEdtBtn1->SetSomenteNumeros(true);
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Descrição:"));
  ZQDBEdit1->Required = false;  // a bed may have no description
  ZQSearch1->Setup(QStringLiteral("SELECT CD_LEITO FROM INT_LEITO WHERE CD_QUARTO = :CD_QUARTO"),
                   {QStringLiteral("CD_LEITO")}, {QStringLiteral("Leito")}, QStringLiteral("CD_LEITO"),
                   QStringLiteral("CD_LEITO"));
  // The room is read when the search runs, not when the form is built, so the search follows the
  // room chosen at that moment.
  ZQSearch1->OnBeforeSearch = [this](TZQSearch& s) { s.SetParam(QStringLiteral("CD_QUARTO"), FQuarto); };

  // The room comes first, above the bed's key: the beds are those of the room chosen.
  auto* areaQuarto = new QWidget;
  static_cast<QBoxLayout*>(layout())->insertWidget(0, areaQuarto);
  TZQFormBuilder q(areaQuarto);
  edtQuarto = q.EditLivre(QStringLiteral("Quarto:"), 8);
  edtQuarto->SetSomenteNumeros(true);
  btnQuarto = q.Botao(QStringLiteral("Pesquisar quarto"));
  edtNmQuarto = q.EditLivre(QStringLiteral("Descrição do quarto:"));
  q.Linha();
  edtTipoQuarto = q.EditLivre(QStringLiteral("Tipo do quarto:"));
  edtSetor = q.EditLivre(QStringLiteral("Setor:"));
  edtEspecialidade = q.EditLivre(QStringLiteral("Especialidade:"));
  // Displays only: their captions take no mnemonic, which would lead nowhere.
  for (TZQEdit* e : {edtNmQuarto, edtTipoQuarto, edtSetor, edtEspecialidade}) {
    SetEditsSomenteLeitura({e});
    e->Label()->setBuddy(nullptr);
  }

  TZQFormBuilder& c = Campos();
  cbxTipoLeito = c.ComboLivre(QStringLiteral("Tipo do leito:"), kTipos, 16);
  // Not bound to a column. ZQDataSet1AfterEdit fills it from the bed's status, and
  // executeAfterSave writes it back as an activation or deactivation.
  chkLeitoAtivo = new QCheckBox(QStringLiteral("Ativo"));
  c.Add(chkLeitoAtivo, nullptr, -1);
  edtDataCadastro = c.MascaraLivre(QStringLiteral("Data de cadastro:"), QStringLiteral("!99/99/0000;1;_"), 10);
  c.Linha();
  Painel = new TZQPainelLeitos(4, 5);
  c.Add(Painel, new QLabel(QStringLiteral("Leitos do quarto:")));
  c.Linha();
  c.Add(CriaLegendaLeitos());
  c.Linha();
  lblStatus = new QLabel(QStringLiteral("Total de leitos no quarto: 0"));
  c.Add(lblStatus);

  PopupMenu1 = new QMenu(this);
  Excluir1 = PopupMenu1->addAction(QStringLiteral("Excluir"));
  connect(Excluir1, &QAction::triggered, this, [this] { Excluir1Click(); });
  connect(Painel->Tiles(), &TZQTilesLeitos::menuPedido, this, [this](int i, const QPoint& global) {
    // The menu item is enabled or disabled before the menu is shown.
    PopupMenu1Popup(i);
    PopupMenu1->popup(global);
  });
  connect(Painel->Tiles(), &TZQTilesLeitos::ativado, this,
          [this](int i) { AbreLeito(Painel->Tiles()->Tiles().value(i).Leito); });

  auto* pesquisaQuarto = new TZQSearch(this);
  pesquisaQuarto->Setup(kPesquisaQuarto,
                        {QStringLiteral("CD_QUARTO"), QStringLiteral("NM_QUARTO"), QStringLiteral("NM_TIPO_QUARTO"),
                         QStringLiteral("SETOR")},
                        {QStringLiteral("Quarto"), QStringLiteral("Descrição"), QStringLiteral("Tipo de quarto"),
                         QStringLiteral("Setor")},
                        QStringLiteral("T.NM_TIPO_QUARTO"), QStringLiteral("CD_QUARTO"));
  pesquisaQuarto->ActiveRecordField = QStringLiteral("Q.FL_ATIVO");
  // The search offers active rooms, but an inactive one can still be typed, which is why
  // EscolheQuarto checks FL_ATIVO itself.
  pesquisaQuarto->doDisplayOnlyActive = true;
  connect(btnQuarto, &QPushButton::clicked, this, [this, pesquisaQuarto] {
    if (pesquisaQuarto->Show()) EscolheQuarto(pesquisaQuarto->ResultValue().toInt());
  });
  OnExit(edtQuarto, [this] { edtQuartoExit(); });

  FUsuarioPadrao = GetUserInfo().UsuarioPadrao;
  edtDataCadastro->SetValue(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  // Other users neither see nor edit the date, and possoGravarCadastro reads it only under the
  // same flag.
  edtDataCadastro->setEnabled(FUsuarioPadrao);
  edtDataCadastro->setVisible(FUsuarioPadrao);
  // Comes last because it touches the tiles, the combo and the labels created above.
  LimpaQuarto();
}

void TfrmCadLeito::showEvent(QShowEvent* e) {
  TfrmCadEstrutura::showEvent(e);
  // The order a clerk goes through: the room, the bed and its details, then "Gravar" (Enter
  // through the fields reaches it); the tiles last, also reached by their caption.
  const QList<QWidget*> ordem{edtQuarto,       btnQuarto, ZQDBEdtBtn1, ZQDBEdit1, cbxTipoLeito,   chkLeitoAtivo,
                              edtDataCadastro, BitBtn1,   BitBtn2,     btnFechar, Painel->Tiles()};
  for (int i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);
  if (FQuarto <= 0) FocarCampo(edtQuarto);
}

// Enter on an empty bed number proposes the room's next free number and opens it, or goes to the
// room field when no room is chosen. Returning true consumes the key, so the ordinary handling of
// Enter does not follow.
bool TfrmCadLeito::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ZQDBEdtBtn1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier &&
        ZQDBEdtBtn1->IsEmpty()) {
      if (FQuarto <= 0) {
        FocarCampo(edtQuarto);
        return true;
      }
      bool ok = false;
      const int proximo = ResultValue(kProximoLeito, {FQuarto}, QMetaType::Int, &ok).toInt();
      if (ok) {
        AbreLeito(proximo);
        // The proposal is remembered only if it really opened a new record under that number.
        // executeBeforeSave may replace a remembered number, while 0 means it must leave the
        // number as it is.
        FLeitoSugerido = RegistroNovo() && Leito() == proximo ? proximo : 0;
      } else {
        zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("o próximo leito do quarto"), LastError()), this);
      }
      return true;
    }
  }
  return TfrmCadEstrutura::eventFilter(watched, e);
}

int TfrmCadLeito::Leito() const {
  // Answers 0 when the dataset has no such field, which is no valid bed number.
  const TZQField* f = ZQDataSet1->FieldByName(QStringLiteral("CD_LEITO"));
  return f ? f->AsInteger() : 0;
}

// Returns the form to having no room, but leaves the typed room number for the caller to keep or
// replace. It does not ask about unsaved typing, so a caller that may drop some must ask first, as
// EscolheQuarto does.
void TfrmCadLeito::LimpaQuarto() {
  FQuarto = 0;
  FLeitoSugerido = 0;
  LimpaCadastro();
  ZQDataSet1->SetCommandText(kSelectSemQuarto);
  ZQDataSet1->SetKeyFields({QStringLiteral("CD_QUARTO"), QStringLiteral("CD_LEITO")});
  for (TZQEdit* e : {edtNmQuarto, edtTipoQuarto, edtSetor, edtEspecialidade}) e->clear();
  Painel->Tiles()->SetTiles({});
  cbxTipoLeito->setCurrentIndex(-1);
  lblStatus->setText(QStringLiteral("Total de leitos no quarto: 0"));
  // No room, no bed to edit.
  SetEditsSomenteLeitura({ZQDBEdtBtn1}, true);
}

void TfrmCadLeito::edtQuartoExit() {
  // Moving into the tiles keeps the room as it is.
  if (ActiveControl() == Painel->Tiles()) return;
  const QString texto = edtQuarto->Value().trimmed();
  if (texto.isEmpty()) return;
  // toInt gives 0 for text that is not a number or does not fit an int, so the check below refuses
  // those too.
  const int quarto = texto.toInt();
  if (quarto <= 0) {
    zq::MsgWarning(QStringLiteral("O número do quarto deve ser maior que zero, verifique!"), this);
    LimpaQuarto();
    FocarCampo(edtQuarto);
    return;
  }
  // Leaving the field with the same room in it must not reload, as that would close the bed being
  // edited.
  if (quarto != FQuarto) EscolheQuarto(quarto);
}

bool TfrmCadLeito::EscolheQuarto(int quarto) {
  // Another room closes the bed open here: its typing is not dropped without asking.
  if (FQuarto > 0 && quarto != FQuarto && !confirmaDescarte()) {
    // The user chose to keep the open bed, so the field goes back to that bed's room.
    edtQuarto->SetValue(QString::number(FQuarto));
    FocarCampo(ZQDBEdit1);
    return false;
  }
  edtQuarto->SetValue(QString::number(quarto));
  // The old room is dropped before the new one is read. A failure below therefore leaves no room
  // chosen and the bed number locked, not the previous room under a new number.
  LimpaQuarto();
  auto ds = createSimpleDS(kQuarto, {quarto});
  if (!ds->Active()) {
    zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("o quarto"), LastError()), this);
    FocarCampo(edtQuarto);
    return false;
  }
  if (ds->IsEmpty()) {
    zq::MsgWarning(QStringLiteral("Quarto não localizado, verifique!"), this);
    FocarCampo(edtQuarto);
    return false;
  }
  edtNmQuarto->SetValue(ds->FieldByName(QStringLiteral("NM_QUARTO"))->AsString());
  edtTipoQuarto->SetValue(ds->FieldByName(QStringLiteral("NM_TIPO_QUARTO"))->AsString());
  edtSetor->SetValue(ds->FieldByName(QStringLiteral("SETOR"))->AsString());
  edtEspecialidade->SetValue(ds->FieldByName(QStringLiteral("NM_ESPECIALIDADE"))->AsString());
  // The descriptions are already filled in, so the user sees which room was refused, but FQuarto
  // is still 0 and its beds stay closed.
  if (ds->FieldByName(QStringLiteral("FL_ATIVO"))->AsString() == QLatin1String("F")) {
    zq::MsgWarning(QStringLiteral("Este quarto encontra-se desativado, verifique!"), this);
    FocarCampo(edtQuarto);
    return false;
  }
  // Set only once the room is known to exist and not to be inactive; AtualizaGrid below depends on
  // it.
  FQuarto = quarto;
  ZQDataSet1->SetCommandText(Format(kSelectDoQuarto, {quarto}));
  ZQDataSet1->SetKeyFields({QStringLiteral("CD_QUARTO"), QStringLiteral("CD_LEITO")});
  SetEditsSomenteLeitura({ZQDBEdtBtn1}, false);
  AtualizaGrid();
  FocarCampo(ZQDBEdtBtn1);
  return true;
}

// Takes the same path as a number typed by hand, so the checks on leaving the field apply to tiles
// as well.
void TfrmCadLeito::AbreLeito(int leito) {
  ZQDBEdtBtn1->SetValue(QString::number(leito));
  ZQDBEdtBtn1Exit();
}

// Without a room, or when the read fails, the tiles are emptied and the total shows 0. An
// unchanged list keeps the selected tile, because SetTiles ignores it.
void TfrmCadLeito::AtualizaGrid() {
  QList<TTileLeito> tiles;
  if (FQuarto > 0) {
    lblStatus->setText(QStringLiteral("Aguarde... atualizando leitos!!!"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto ds = createSimpleDS(kTiles, {FQuarto});
    // Restored before any warning, so that the message does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ds->Active()) {
      zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("os leitos do quarto"), LastError()), this);
    } else {
      for (ds->First(); !ds->Eof(); ds->Next())
        tiles << TTileLeito{ds->FieldByName(QStringLiteral("CD_LEITO"))->AsInteger(),
                            ds->FieldByName(QStringLiteral("CD_NM_LEITO"))->AsString(),
                            ds->FieldByName(QStringLiteral("STATUS_ORD"))->AsInteger()};
    }
  }
  Painel->Tiles()->SetTiles(tiles);
  lblStatus->setText(QStringLiteral("Total de leitos no quarto: %1").arg(tiles.size()));
}

void TfrmCadLeito::PopupMenu1Popup(int) {
  // The index is not used: the deletion works on the selected tile, and a right click on a tile
  // has selected it by now.
  Excluir1->setEnabled(!Painel->Tiles()->Tiles().isEmpty());
}

// Moves the dataset to the selected tile's bed, shows its number in the key field and then runs
// the form's own deletion, so the guards in BitBtn2Click apply here too.
void TfrmCadLeito::Excluir1Click() {
  const int i = Painel->Tiles()->Selecionado();
  if (i < 0 || FQuarto <= 0) return;
  const int leito = Painel->Tiles()->Tiles().value(i).Leito;
  // Unsaved typing is at stake only when the tile is not the bed already open.
  if (leito != Leito() && !confirmaDescarte()) return;
  if (!SetaEstadoRegistro(ZQDataSet1, leito, QStringLiteral("CD_LEITO"))) return;
  ZQDBEdtBtn1->LoadFromField();
  BitBtn2Click();
}

void TfrmCadLeito::ZQDBEdtBtn1Exit() {
  const QString texto = ZQDBEdtBtn1->Value().trimmed();
  bool numero = false;
  // The number is checked even without a room. Text such as "0", or digits too large for an int,
  // is refused here.
  if (!texto.isEmpty() && (texto.toInt(&numero) <= 0 || !numero)) {
    zq::MsgWarning(kMsgNumero, this);
    FocarCampo(ZQDBEdtBtn1);
    return;
  }
  if (FQuarto <= 0) return;
  // Without a bed number the room and its tiles stay in reach (a tile opens its bed).
  if (texto.isEmpty()) {
    // ActiveControl tells where the focus went. For any other destination the base class deals
    // with the empty key.
    const QWidget* proximo = ActiveControl();
    if (proximo == edtQuarto || proximo == btnQuarto || proximo == Painel->Tiles()) return;
  }
  TfrmCadEstrutura::ZQDBEdtBtn1Exit();
}

void TfrmCadLeito::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1NewRecord(ds);
  // Completes the two-column key; the user types only the bed number.
  if (FQuarto > 0) ds.FieldByName(QStringLiteral("CD_QUARTO"))->SetValue(FQuarto);
  // No type is preset, and BitBtn1Click refuses to save until one is chosen.
  cbxTipoLeito->setCurrentIndex(-1);
  chkLeitoAtivo->setChecked(true);
}

void TfrmCadLeito::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1AfterEdit(ds);
  // Occupied and interdicted beds also show as active; it is the inactive status that clears the
  // box.
  chkLeitoAtivo->setChecked(Estrutura().GetStatusLeito(FQuarto, Leito(), {}) != slInativo);
  const QString tipo = ds.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
  // The length check matters because indexOf finds an empty string at 0, which would show a bed
  // without a type as INTERNAMENTO. "O" is found at 1, OBSERVAÇÃO.
  const int indice = tipo.size() == 1 ? QStringLiteral("IOR").indexOf(tipo) : -1;
  cbxTipoLeito->setCurrentIndex(indice);
}

void TfrmCadLeito::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1AntesDeGravar(ds);
  TZQField* dt = ds.FieldByName(QStringLiteral("DT_CADASTRO"));
  // Filled only while empty, so later saves keep the first registration date. The date accepted by
  // possoGravarCadastro wins over the current time.
  if (dt->IsNull()) dt->SetValue(FDataAtivacao.isValid() ? FDataAtivacao : QDateTime::currentDateTime());
  // Stores the initial of the chosen text, "R" for RECUPERAÇÃO. The field is written only when it
  // differs, so an unchanged type does not count as a change.
  const QString tipo = cbxTipoLeito->currentText().left(1);
  if (ds.FieldByName(QStringLiteral("TIPO"))->AsString() != tipo)
    ds.FieldByName(QStringLiteral("TIPO"))->SetValue(tipo);
}

// Checks what must hold before the base class starts saving: an existing bed must not be
// interdicted, and a type must be chosen. The interdiction question is skipped for a new bed,
// which has no saved row yet.
bool TfrmCadLeito::BitBtn1Click() {
  const TDataSetState st = ZQDataSet1->State();
  if (st == TDataSetState::dsEdit) {
    bool ok = false;
    const TItemInterditado i = Estrutura().ItemInterditadoNaData(tmQuartoLeito, {}, FQuarto, Leito(), &ok);
    // A question that could not be answered stops the save just as an interdiction does, but with
    // its own message.
    if (!ok || i.Interditado) {
      zq::MsgWarning(ok ? QStringLiteral("É impossível efetuar qualquer operação com um item interditado, verifique!")
                        : NaoFoiPossivelVerificar(QStringLiteral("a interdição do leito"), Estrutura().LastError()),
                     this);
      FocarCampo(ZQDBEdtBtn1);
      return false;
    }
  }
  if ((st == TDataSetState::dsEdit || st == TDataSetState::dsInsert) && cbxTipoLeito->currentIndex() < 0) {
    zq::MsgWarning(QStringLiteral("É necessário informar o tipo do leito, verifique!"), this);
    FocarCampo(cbxTipoLeito);
    cbxTipoLeito->showPopup();
    return false;
  }
  FLeitoTomado = 0;
  const bool gravou = TfrmCadEstrutura::BitBtn1Click();
  // Refreshed after a refused save too, since another workstation may have changed the room's
  // beds.
  AtualizaGrid();
  if (gravou) {
    // The new number is announced only once the save has succeeded, because until then the
    // renumbering could still be undone.
    if (FLeitoTomado > 0)
      zq::MsgInformation(QStringLiteral("O leito %1 acabou de ser gravado por outra estação de trabalho; este leito foi "
                                        "gravado com o número %2.")
                             .arg(FLeitoTomado)
                             .arg(CodigoGravado().toInt()),
                         this);
    // Kept after a failed save, so that another try can still renumber the bed.
    FLeitoSugerido = 0;
  }
  return gravou;
}

// Gives a proposed number that was taken in the meantime a new one. If 6 was proposed and another
// workstation saved bed 6 first, the next number reads 7: the key becomes 7, FLeitoTomado keeps 6
// for the message and FLeitoSugerido becomes 7. A number the user typed in place of the proposal
// no longer matches it and is never changed.
void TfrmCadLeito::executeBeforeSave() {
  TfrmCadEstrutura::executeBeforeSave();
  FLeitoTomado = 0;
  if (!RegistroNovo() || FLeitoSugerido <= 0 || Leito() != FLeitoSugerido) return;
  // Read inside the save's transaction; a failed read leaves the number to the key's check.
  if (!ResultIsEmpty(kLeitoExiste, {FQuarto, FLeitoSugerido}).ComLinhas()) return;
  bool ok = false;
  const int proximo = ResultValue(kProximoLeito, {FQuarto}, QMetaType::Int, &ok).toInt();
  if (!ok || proximo <= 0) return;
  ZQDataSet1->FieldByName(QStringLiteral("CD_LEITO"))->SetValue(proximo);
  FLeitoTomado = FLeitoSugerido;
  // The new number counts as the proposal from here on, so a retry after a failure passes the
  // comparison above.
  FLeitoSugerido = proximo;
}

// Takes the active flag and the date from the screen into members that the later save steps read.
// For users without the date field FDataAtivacao stays invalid, which AtivaLeito takes as now.
bool TfrmCadLeito::possoGravarCadastro() {
  FAtivo = chkLeitoAtivo->isChecked();
  FDataAtivacao = {};
  if (FUsuarioPadrao) {
    QDate d;
    if (!edtDataCadastro->AsDate(&d) || !d.isValid()) {
      zq::MsgWarning(QStringLiteral("A data de cadastro informada não é válida, verifique!"), this);
      FocarCampo(edtDataCadastro);
      return false;
    }
    // A date without a time counts from the first moment of that day.
    FDataAtivacao = d.startOfDay();
  }
  // Asked before anything is written, so the user gets the reason and the box is ticked again. A
  // new bed has no row yet and skips the question.
  if (!FAtivo && !RegistroNovo()) {
    const int status = Estrutura().GetStatusLeito(FQuarto, Leito(), {});
    if (status < 0 || status == slOcupado) {
      zq::MsgWarning(status < 0 ? NaoFoiPossivelVerificar(QStringLiteral("o status do leito"), Estrutura().LastError())
                                : QStringLiteral("Este leito está ocupado e não pode ser desativado, verifique!"),
                     this);
      chkLeitoAtivo->setChecked(true);
      FocarCampo(chkLeitoAtivo);
      return false;
    }
  }
  return true;
}

// In the save's transaction: the bed and its status stand or fall together.
bool TfrmCadLeito::executeAfterSave() {
  // The base step goes first, and its refusal ends the save before the status is touched.
  if (!TfrmCadEstrutura::executeAfterSave()) return false;
  TZQEstruturaServices& e = Estrutura();
  // Leito() is read here again, so the status goes to the final number even when executeBeforeSave
  // changed it. A new bed saved with the box cleared gets no status row: having none already makes
  // it inactive.
  const bool ok = FAtivo ? e.AtivaLeito(FQuarto, Leito(), FDataAtivacao) : e.DesativaLeito(FQuarto, Leito());
  if (!ok) RecusaAposGravar(e.LastError());
  return !RecusadoAposGravar();
}

bool TfrmCadLeito::BitBtn2Click() {
  // The guards apply to a saved bed; in other states the base class handles the button alone. Both
  // questions are put to the database before ExclusaoPermitida runs, and the first one that found
  // rows supplies the message.
  if (ZQDataSet1->State() == TDataSetState::dsEdit) {
    const int leito = Leito();
    if (!ExclusaoPermitida(
            QStringLiteral("o uso do leito"),
            {
                {Estrutura().ItemMovimentouInternacao(tmQuartoLeito, FQuarto, leito),
                 QStringLiteral("Este leito já foi utilizado em INTERNAMENTOS, não poderá ser excluído, verifique!")},
                {Estrutura().ItemJaInterditado(tmQuartoLeito, FQuarto, leito),
                 QStringLiteral("Este leito já foi INTERDITADO, não poderá ser excluído, verifique!")},
            }))
      return false;
  }
  const bool excluiu = TfrmCadEstrutura::BitBtn2Click();
  AtualizaGrid();
  return excluiu;
}

// Inside the deletion's transaction, before the bed: its history (the bed's deletion fails
// while history rows remain, and then both stay).
void TfrmCadLeito::executeBeforeDelete() {
  TfrmCadEstrutura::executeBeforeDelete();
  // Both columns are needed, as the bed number alone would also match beds of other rooms.
  Estrutura().ExecQuery(QStringLiteral("DELETE FROM INT_STATUS_LEITOS WHERE CD_QUARTO = %d AND CD_LEITO = %d"),
                        {FQuarto, Leito()});
}
