/*
 * Creates a series of rooms, and on request the same beds in each of them, from start, end and
 * step values. Pressing the button turns the fields into a room sequence and a bed sequence, tests
 * them, then tests the lookups, the date and the existing rooms, and only after that writes. A
 * test that fails ends the attempt before any insert. The inserts go through FEstrutura on the
 * window's own connection, and FDataCadastro carries the date from the tests to them. The room
 * tiles are reloaded after every attempt, and the tile selected there decides which beds are
 * listed.
 */
#include "uCadQuartoLeitoSequencial.h"

#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace zq::estrutura;

namespace {
// Gives the form's record the columns of INT_QUARTO. The rooms of a run are not posted through it;
// they are inserted with kInsereQuarto.
const QString kRegistro = QStringLiteral("SELECT * FROM INT_QUARTO WHERE CD_QUARTO = :CD_QUARTO");
// Works on the two bounds without the step, so existing rooms that lie between the numbers of a
// run are listed as well.
const QString kQuartos = QStringLiteral(
    "SELECT CD_QUARTO FROM INT_QUARTO WHERE CD_QUARTO >= :CD_QUARTO_INI AND CD_QUARTO <= :CD_QUARTO_FIM ORDER BY 1");
// COALESCE is needed because joining a NULL name would make the whole caption NULL; bed 3 without
// a name reads "3 - ".
const QString kLeitos = QStringLiteral(
    "SELECT CD_LEITO, CD_LEITO || ' - ' || COALESCE(NM_LEITO, '') AS CD_NM_LEITO, STATUS_ORD "
    "FROM PP_INT_GET_MAPA_LEITOS(CURRENT_TIMESTAMP, NULL, %d) ORDER BY CD_LEITO");
// The first room of the run that exists already.
const QString kPrimeiroExistente = QStringLiteral(
    "SELECT FIRST 1 CD_QUARTO FROM INT_QUARTO WHERE CD_QUARTO >= %d AND CD_QUARTO <= %d AND "
    "MOD(CD_QUARTO - %d, %d) = 0 ORDER BY CD_QUARTO");
const QString kInsereQuarto = QStringLiteral(
    "INSERT INTO INT_QUARTO (CD_QUARTO, CD_TIPO_QUARTO, CD_SETOR, CD_ESPECIALIDADE, FL_ATIVO) "
    "VALUES (%d, %d, %d, %d, 'T')");
// The last placeholder has no quotes because GerarLeitos passes either a date literal that brings
// its own quotes or the bare word CURRENT_TIMESTAMP.
const QString kInsereLeito = QStringLiteral(
    "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO, DT_CADASTRO) VALUES (%d, %d, '%s', %s)");
// PossoGravarLeito stores just the first letter of the chosen entry, so the entries must keep
// different first letters.
const QStringList kTipos{QStringLiteral("INTERNAMENTO"), QStringLiteral("OBSERVAÇÃO"), QStringLiteral("RECUPERAÇÃO")};

// How many numbers a sequence holds, both ends included: 10 to 20 by 5 gives 10 / 5 + 1 = 3 (10,
// 15, 20), and 10 to 19 by 5 gives 2. An empty range or a step of zero or less counts as 0, which
// also avoids dividing by zero.
int Quantos(int inicial, int final, int intervalo) {
  return final < inicial || intervalo <= 0 ? 0 : (final - inicial) / intervalo + 1;
}
}  // namespace

TfrmCadQuartoLeitoSequencial::TfrmCadQuartoLeitoSequencial(QWidget* AOwner) : TfrmModeloMdiChild(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de quarto e leito seqüencial"));
  // The services must share the window's connection, otherwise their writes would fall outside the
  // transaction that GerarQuartos opens.
  FEstrutura.SetConnection(Connection());
  FUsuarioPadrao = GetUserInfo().UsuarioPadrao;

  ZQDataSet1 = new TZQDataSet(this);
  ZQDataSet1->SetCommandText(kRegistro);

  // The fields inside the window's margins, as on the other screens.
  auto* janela = new QVBoxLayout(this);
  auto* area = new QWidget;
  janela->addWidget(area);
  TZQFormBuilder c(area, ZQDataSet1);
  lookups = CriaLockupsQuarto(c, this, true, QStringLiteral("Este tipo de quarto encontra-se desativado, verifique!"),
                              QStringLiteral("Este setor encontra-se desativado, verifique!"));
  c.Linha();
  // Builds the three fields of one sequence. The members are passed as references to pointers, so
  // the same code fills the room fields and the bed fields.
  auto sequencia = [this](TZQFormBuilder& b, TZQEdit*& inicial, TZQEdit*& final, TZQEdit*& intervalo) {
    for (auto [edit, caption] : {std::pair{&inicial, "Valor inicial:"}, std::pair{&final, "Valor final:"},
                                 std::pair{&intervalo, "Intervalo de repetição:"}}) {
      *edit = b.EditLivre(QString::fromUtf8(caption), 12);
      (*edit)->SetSomenteNumeros(true);
      (*edit)->SetLimiteDeCaracteres(9);
      // The pointer is copied into the handler because the loop variable is gone by the time the
      // field is left.
      OnExit(*edit, [this, e = *edit] { FormataInteiro(e); });
    }
    // With a step of 1 a plain run of consecutive numbers needs just the two bounds.
    intervalo->SetValue(QStringLiteral("1"));
  };
  TZQFormBuilder q(c.Grupo(QStringLiteral("Seqüência de quartos")));
  sequencia(q, edtQuartoInicial, edtQuartoFinal, edtQuartoIntervalo);
  c.Linha();
  CheckBox1 = new QCheckBox(QStringLiteral("Gerar leitos para os quartos."));
  c.Add(CheckBox1, nullptr, -1);
  c.Linha();
  TZQFormBuilder l(c.Grupo(QStringLiteral("Seqüência de leitos")));
  sequencia(l, edtLeitoInicial, edtLeitoFinal, edtLeitoIntervalo);
  cbxTipoLeito = l.ComboLivre(QStringLiteral("Tipo do leito:"), kTipos, 16);
  c.Linha();
  edtDataCadastro = c.MascaraLivre(QStringLiteral("Dt. cadastro:"), QStringLiteral("!99/99/0000;1;_"), 10);
  edtDataCadastro->SetValue(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  // Other users neither see nor change the date; for them PossoGerar leaves FDataCadastro invalid
  // and the current moment is used.
  edtDataCadastro->setEnabled(FUsuarioPadrao);
  edtDataCadastro->setVisible(FUsuarioPadrao);
  BitBtn1 = c.Botao(QStringLiteral("Gerar"));
  c.Linha();
  PainelQuartos = new TZQPainelLeitos(3, 4);
  // Room tiles carry no bed status (AtualizaGrid gives them -1), so there is no icon to show.
  PainelQuartos->Tiles()->SetComIcones(false);
  PainelLeitos = new TZQPainelLeitos(3, 4);
  c.Add(PainelQuartos, new QLabel(QStringLiteral("[ Quartos ]")), -1);
  c.Add(PainelLeitos, new QLabel(QStringLiteral("[ Leitos ]")), -1);
  c.Linha();
  lblTotalQuartos = new QLabel(QStringLiteral("Total de quartos gerados: 0."));
  lblTotalLeitos = new QLabel(QStringLiteral("Total de leitos gerados por quarto: 0."));
  c.Add(lblTotalQuartos);
  c.Linha();
  c.Add(lblTotalLeitos);

  // The sequences are built inside their frames: the order runs through them as they show.
  const QList<QWidget*> ordem{lookups.TipoQuarto, lookups.Setor,      lookups.Especialidade, edtQuartoInicial,
                              edtQuartoFinal,     edtQuartoIntervalo, CheckBox1,             edtLeitoInicial,
                              edtLeitoFinal,      edtLeitoIntervalo,  cbxTipoLeito,          edtDataCadastro,
                              BitBtn1,            PainelQuartos->Tiles(), PainelLeitos->Tiles()};
  for (int i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);

  // The clicked signal comes from the user and not from setChecked, so code that changes the box
  // itself has to call CheckBox1Click.
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(PainelQuartos->Tiles(), &TZQTilesLeitos::selecionado, this, [this] { AtualizaLeitos(); });

  // The record is closed and then appended so that the lookups have a new row to write their keys
  // into.
  FecharTabelas({ZQDataSet1});
  AppendTabelas({ZQDataSet1});
  // Applies the state of the unchecked box to the bed fields. It has to come after both panels
  // exist, because it ends in AtualizaLeitos, which uses them.
  CheckBox1Click();
}

// Both bounds are cleared whichever way the box changes, while the step keeps its value. The bed
// type is dropped only on unchecking, and the final reload then empties the bed tiles.
void TfrmCadQuartoLeitoSequencial::CheckBox1Click() {
  const bool leitos = CheckBox1->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{edtLeitoInicial, edtLeitoFinal, edtLeitoIntervalo, cbxTipoLeito,
                                                    PainelLeitos, lblTotalLeitos})
    w->setEnabled(leitos);
  edtLeitoInicial->clear();
  edtLeitoFinal->clear();
  if (!leitos) cbxTipoLeito->setCurrentIndex(-1);
  AtualizaLeitos();
}

// Normalises a field to a positive whole number: "007" becomes "7", while "0" or text that is not
// a number becomes empty. Later tests for an empty field therefore cover invalid values too.
void TfrmCadQuartoLeitoSequencial::FormataInteiro(TZQEdit* edit) {
  const QString texto = edit->Value().trimmed();
  if (texto.isEmpty()) return;
  bool ok = false;
  const int valor = texto.toInt(&ok);
  edit->SetValue(ok && valor > 0 ? QString::number(valor) : QString());
}

// The result is false in every case, so a check can show its message and leave in one return
// statement. A null field leaves the focus where it is.
bool TfrmCadQuartoLeitoSequencial::Recusa(const QString& mensagem, QWidget* campo) {
  zq::MsgWarning(mensagem, this);
  if (campo) FocarCampo(campo);
  return false;
}

bool TfrmCadQuartoLeitoSequencial::PossoGravarQuarto(TInfo_Quarto& q) {
  // The fields are read as they are now, also when "Gerar" was reached without leaving them.
  for (TZQEdit* e : {edtQuartoInicial, edtQuartoFinal, edtQuartoIntervalo}) FormataInteiro(e);
  if (edtQuartoInicial->IsEmpty())
    return Recusa(QStringLiteral("É necessário informar um VALOR INICIAL para a seqüência de QUARTOS, verifique!"),
                  edtQuartoInicial);
  if (edtQuartoFinal->IsEmpty())
    return Recusa(QStringLiteral("É necessário informar um VALOR FINAL para a seqüência de QUARTOS, verifique!"),
                  edtQuartoFinal);
  if (edtQuartoIntervalo->IsEmpty())
    return Recusa(
        QStringLiteral("É necessário informar um INTERVALO DE REPETIÇÃO para a seqüência de QUARTOS, verifique!"),
        edtQuartoIntervalo);
  // The conversions cannot fail here: FormataInteiro left either a positive number or nothing, and
  // the empty fields were refused above.
  q = {edtQuartoInicial->Value().toInt(), edtQuartoFinal->Value().toInt(), edtQuartoIntervalo->Value().toInt()};
  // Equal bounds are accepted for rooms: 7 to 7 by 1 creates room 7 alone.
  if (q.QFINAL < q.QINICIAL)
    return Recusa(QStringLiteral("Valor inicial MAIOR que o valor final, verifique!"), edtQuartoInicial);
  // The next test would refuse this case too, as the initial value is at least 1. Testing it first
  // gives the user the more exact message, for instance with a final value of 8 and a step of 9.
  if (q.QFINAL < q.QINTERVALO)
    return Recusa(QStringLiteral("Intervalo MAIOR que o valor final, verifique!"), edtQuartoIntervalo);
  // The step may be as long as the range but no longer. For 10 to 14 the range is 5: a step of 5
  // passes and creates just room 10, a step of 6 is refused.
  if (q.QFINAL - q.QINICIAL + 1 < q.QINTERVALO)
    return Recusa(QStringLiteral("Valor do intervalo INVÁLIDO:\r\n  obs.: valor final menos valor inicial deve ser "
                                 "maior ou igual ao intervalo. Verifique!"),
                  edtQuartoIntervalo);
  return true;
}

bool TfrmCadQuartoLeitoSequencial::PossoGravarLeito(TInfo_Leito& l) {
  // Clearing the structure first leaves FTP_LEITO empty when no beds are wanted, and that empty
  // type is what PossoGerar and GerarQuartos test instead of the check box.
  l = {};
  if (!CheckBox1->isChecked()) return true;
  for (TZQEdit* e : {edtLeitoInicial, edtLeitoFinal, edtLeitoIntervalo}) FormataInteiro(e);
  if (edtLeitoInicial->IsEmpty())
    return Recusa(QStringLiteral("É necessário informar um VALOR INICIAL para a seqüência de LEITOS, verifique!"),
                  edtLeitoInicial);
  if (edtLeitoFinal->IsEmpty())
    return Recusa(QStringLiteral("É necessário informar um VALOR FINAL para a seqüência de LEITOS, verifique!"),
                  edtLeitoFinal);
  if (edtLeitoIntervalo->IsEmpty())
    return Recusa(
        QStringLiteral("É necessário informar um INTERVALO DE REPETIÇÃO para a seqüência de LEITOS, verifique!"),
        edtLeitoIntervalo);
  if (cbxTipoLeito->currentIndex() < 0)
    return Recusa(QStringLiteral("É necessário informar o TIPO DE LEITO para a seqüência de LEITOS, verifique!"),
                  cbxTipoLeito);
  // The stored type is the first letter of the caption, so "INTERNAMENTO" becomes 'I'.
  l = {edtLeitoInicial->Value().toInt(), edtLeitoFinal->Value().toInt(), edtLeitoIntervalo->Value().toInt(),
       cbxTipoLeito->currentText().left(1)};
  if (l.LFINAL < l.LINICIAL)
    return Recusa(QStringLiteral("Valor inicial MAIOR que o valor final, verifique!"), edtLeitoInicial);
  // Unlike rooms, a bed sequence with equal bounds is refused; 1 to 2 is the shortest range that
  // passes.
  if (l.LINICIAL == l.LFINAL)
    return Recusa(QStringLiteral("Valor inicial IGUAL ao valor final, verifique!"), edtLeitoInicial);
  if (l.LFINAL < l.LINTERVALO)
    return Recusa(QStringLiteral("Intervalo MAIOR que o valor final, verifique!"), edtLeitoIntervalo);
  if (l.LFINAL - l.LINICIAL + 1 < l.LINTERVALO)
    return Recusa(QStringLiteral("Valor do intervalo INVÁLIDO:\r\n  Obs.: Valor final menos valor inicial deve ser "
                                 "maior ou igual ao intervalo. Verifique!"),
                  edtLeitoIntervalo);
  return true;
}

// Returns 0 when the lookup has found no row, even if text was typed, so callers can treat any
// value of 0 or less as nothing chosen.
int TfrmCadQuartoLeitoSequencial::Chave(TZQLockup* l) const { return l->Found() ? l->text().trimmed().toInt() : 0; }

// The checks of the run as a whole: every lookup chosen, the date, the size of the run, and
// no room number of it taken.
bool TfrmCadQuartoLeitoSequencial::PossoGerar(const TInfo_Quarto& q, const TInfo_Leito& l) {
  const std::pair<TZQLockup*, const char*> obrigatorios[] = {
      {lookups.TipoQuarto, "É necessário informar o tipo de quarto, verifique!"},
      {lookups.Setor, "É necessário informar o setor, verifique!"},
      {lookups.Especialidade, "É necessário informar a especialidade, verifique!"},
  };
  // ValidaChave runs first. When it refuses, only the focus is moved here, with no further
  // message; the key test after it catches a lookup that passed without a row found.
  for (const auto& [lookup, mensagem] : obrigatorios) {
    if (!lookup->ValidaChave()) {
      FocarCampo(lookup);
      return false;
    }
    if (Chave(lookup) <= 0) return Recusa(QString::fromUtf8(mensagem), lookup);
  }
  // Cleared on every attempt so that the date of an earlier run cannot carry over. It stays
  // invalid for users who may not back-date.
  FDataCadastro = {};
  if (FUsuarioPadrao) {
    QDate d;
    if (!edtDataCadastro->AsDate(&d) || !d.isValid())
      return Recusa(QStringLiteral("A data de cadastro informada não é válida, verifique!"), edtDataCadastro);
    FDataCadastro = d.startOfDay();
  }
  const int quartos = Quantos(q.QINICIAL, q.QFINAL, q.QINTERVALO);
  const int leitos = l.FTP_LEITO.isEmpty() ? 0 : quartos * Quantos(l.LINICIAL, l.LFINAL, l.LINTERVALO);
  if (quartos > kMaxQuartos || leitos > kMaxLeitos)
    return Recusa(QStringLiteral("A seqüência geraria %1 quartos e %2 leitos; o máximo de uma vez é de %3 quartos e "
                                 "%4 leitos, verifique!")
                      .arg(quartos)
                      .arg(leitos)
                      .arg(kMaxQuartos)
                      .arg(kMaxLeitos),
                  edtQuartoFinal);
  bool ok = false;
  // MOD limits the search to numbers the run would really create: for 101 to 109 by 4 those are
  // 101, 105 and 109, so an existing room 103 does not block it.
  const QVariant existente =
      ResultValue(kPrimeiroExistente, {q.QINICIAL, q.QFINAL, q.QINICIAL, q.QINTERVALO}, &ok);
  // A failed query and an empty result both bring no room number, and ok tells them apart: the
  // failure refuses the run, the empty result lets it continue.
  if (!ok) return Recusa(NaoFoiPossivelVerificar(QStringLiteral("os quartos já cadastrados"), LastError()), nullptr);
  if (existente.isValid() && !existente.isNull())
    return Recusa(QStringLiteral("O quarto %1 já está cadastrado e faz parte da seqüência: nenhum quarto ou leito foi "
                                 "gerado, verifique!")
                      .arg(existente.toInt()),
                  edtQuartoInicial);
  return true;
}

void TfrmCadQuartoLeitoSequencial::BitBtn1Click() {
  lblTotalQuartos->setText(QStringLiteral("Total de quartos gerados: 0."));
  lblTotalLeitos->setText(QStringLiteral("Total de leitos gerados por quarto: 0."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BitBtn1->setEnabled(false);
  // Reset before the checks, so a refused or failed run shows totals of zero and not those of the
  // run before.
  FResultado = {};
  TInfo_Quarto q;
  TInfo_Leito l;
  QString erro;
  // The order matters: the first two calls fill q and l, PossoGerar uses both and sets
  // FDataCadastro, and GerarQuartos relies on all three. Each check has already shown its own
  // message, so this warning is for a failure while writing.
  if (PossoGravarQuarto(q) && PossoGravarLeito(l) && PossoGerar(q, l) && !GerarQuartos(q, l, FResultado, &erro))
    zq::MsgWarning(QStringLiteral("Não foi possível gerar os quartos e leitos, nada foi gravado:\r\n%1").arg(erro),
                   this);
  // Runs after a refusal as well, so the tiles show the existing rooms between the typed bounds.
  AtualizaGrid();
  lblTotalQuartos->setText(QStringLiteral("Total de quartos gerados: %1.").arg(FResultado.TOTALQUARTO));
  lblTotalLeitos->setText(QStringLiteral("Total de leitos gerados por quarto: %1.").arg(FResultado.TOTALLEITO));
  BitBtn1->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

// One transaction for the whole run: the counts are those of a committed run, else zero.
bool TfrmCadQuartoLeitoSequencial::GerarQuartos(const TInfo_Quarto& q, const TInfo_Leito& l, TResulCountQL& r,
                                                QString* erro) {
  const int tipo = Chave(lookups.TipoQuarto), setor = Chave(lookups.Setor),
            especialidade = Chave(lookups.Especialidade);
  // Counted locally and copied to r after the commit, so a failure halfway leaves the caller's
  // totals untouched.
  TResulCountQL contagem;
  // Every early return below leaves this scope without Commit, which is how a failed run is given
  // up as a whole.
  zq::sql::Transacao transacao(Connection());
  // The counter is wider than int, so the last step past QFINAL, which ends the loop, cannot
  // overflow.
  for (qint64 quarto = q.QINICIAL; quarto <= q.QFINAL; quarto += q.QINTERVALO) {
    const int n = int(quarto);
    // The room is inserted before its log entry is written. Mind the argument order: the insert
    // takes the sector before the medical area, the log call takes them the other way round.
    if (!FEstrutura.ExecQuery(kInsereQuarto, {n, tipo, setor, especialidade}) ||
        !FEstrutura.AtualizaQuartoLog(n, tipo, especialidade, setor, FDataCadastro)) {
      *erro = FEstrutura.LastError();
      return false;
    }
    ++contagem.TOTALQUARTO;
    if (!l.FTP_LEITO.trimmed().isEmpty()) {
      // Assigned, not added: every room receives the same beds, so the count of the last one is
      // the figure per room that the label shows. A negative value reports failure.
      contagem.TOTALLEITO = GerarLeitos(n, l);
      if (contagem.TOTALLEITO < 0) {
        *erro = FEstrutura.LastError();
        return false;
      }
    }
  }
  // Once is enough because all rooms of the run share one sector. It comes after the inserts, so
  // that it sees the new rooms, and before the commit, so that it belongs to the same transaction.
  if (!FEstrutura.AjustaSetorParaInternamento(setor) || !transacao.Commit(erro)) {
    // Commit may have filled in the text already. If the sector step failed, Commit was never
    // called and the text is still empty, provided the caller passed in an empty string.
    if (erro->isEmpty()) *erro = FEstrutura.LastError();
    return false;
  }
  r = contagem;
  return true;
}

// Creates the beds of one room inside the transaction opened by GerarQuartos. It stops at the
// first failure with -1, and the caller then abandons the whole run, including beds already
// inserted.
int TfrmCadQuartoLeitoSequencial::GerarLeitos(int quarto, const TInfo_Leito& l) {
  const QString quando = FDataCadastro.isValid()
                             ? QStringLiteral("'%1'").arg(FormatDateDB(FDataCadastro.date()))
                             : QStringLiteral("CURRENT_TIMESTAMP");
  int count = 0;
  for (qint64 leito = l.LINICIAL; leito <= l.LFINAL; leito += l.LINTERVALO) {
    // The bed row is inserted first and activated second, with the same date for both; an invalid
    // date is handed on as it is.
    if (!FEstrutura.ExecQuery(kInsereLeito, {quarto, int(leito), l.FTP_LEITO, quando}) ||
        !FEstrutura.AtivaLeito(quarto, int(leito), FDataCadastro))
      return -1;
    ++count;
  }
  return count;
}

// Reads the fields themselves, not the sequence of the last run. Bounds that are empty or reversed
// skip the query and leave the panel empty.
void TfrmCadQuartoLeitoSequencial::AtualizaGrid() {
  QList<TTileLeito> tiles;
  const int inicial = edtQuartoInicial->Value().toInt(), final = edtQuartoFinal->Value().toInt();
  if (inicial > 0 && final >= inicial) {
    zq::sql::Linhas linhas;
    QString erro;
    if (!zq::sql::Selecionar(Connection(), kQuartos,
                             {{QStringLiteral("CD_QUARTO_INI"), inicial}, {QStringLiteral("CD_QUARTO_FIM"), final}},
                             &linhas, &erro))
      zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("os quartos da seqüência"), erro), this);
    for (const QVariantList& row : linhas.rows)
      tiles << TTileLeito{row.value(0).toInt(), QStringLiteral("Quarto %1").arg(row.value(0).toInt()), -1};
  }
  PainelQuartos->Tiles()->SetTiles(tiles);
  // The room tiles have just been replaced, so the beds listed for the earlier selection must be
  // reloaded.
  AtualizaLeitos();
}

void TfrmCadQuartoLeitoSequencial::AtualizaLeitos() {
  QList<TTileLeito> tiles;
  const int i = PainelQuartos->Tiles()->Selecionado();
  if (CheckBox1->isChecked() && i >= 0) {
    auto ds = createSimpleDS(kLeitos, {PainelQuartos->Tiles()->Tiles().value(i).Leito});
    if (!ds->Active())
      zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("os leitos do quarto"), LastError()), this);
    else
      for (ds->First(); !ds->Eof(); ds->Next())
        tiles << TTileLeito{ds->FieldByName(QStringLiteral("CD_LEITO"))->AsInteger(),
                            ds->FieldByName(QStringLiteral("CD_NM_LEITO"))->AsString(),
                            ds->FieldByName(QStringLiteral("STATUS_ORD"))->AsInteger()};
  }
  // Reached on every path, so an unchecked box, no selection or a failed query empties the panel
  // and does not leave another room's beds in it.
  PainelLeitos->Tiles()->SetTiles(tiles);
}
