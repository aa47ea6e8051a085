// The sequential generation of rooms and beds driven through its controls.
#include "ZQEstruturaFixture.h"
#include "data/ZQSql.h"
#include "structure/uCadQuartoLeitoSequencial.h"

using namespace zq;
using namespace zq::test;
using namespace zq::estrutura;

namespace {

class QuartoLeitoSequencial : public EstruturaTest {
 protected:
  // Each test gets a new screen on a freshly set up database, so no typed value or generated room
  // passes from one test to the next.
  void SetUp() override {
    EstruturaTest::SetUp();
    f = Keep(new TfrmCadQuartoLeitoSequencial);
    Show(f);
    Settle();
  }
  void Lookups(const char* tipo = "1", const char* setor = "1", const char* especialidade = "1") {
    f->lookups.TipoQuarto->SetKey(QString::fromLatin1(tipo));
    f->lookups.Setor->SetKey(QString::fromLatin1(setor));
    f->lookups.Especialidade->SetKey(QString::fromLatin1(especialidade));
  }
  // Leaving the field is part of typing: that is when a value is put in its final form, such as
  // "0" becoming empty. A test that needs the text as filtered during typing calls Type alone.
  void Digita(TZQEdit* e, const QString& texto) {
    Type(e, texto);
    Leave(e);
  }
  void Quartos(int inicial, int final, int intervalo) {
    Digita(f->edtQuartoInicial, QString::number(inicial));
    Digita(f->edtQuartoFinal, QString::number(final));
    Digita(f->edtQuartoIntervalo, QString::number(intervalo));
  }
  // A click toggles the box, so it is clicked only when still off; a second call would otherwise
  // switch the beds off again. It must be on before the bed fields are typed in, because they are
  // disabled until then. tipo is an index in the combo, not the stored letter.
  void Leitos(int inicial, int final, int intervalo, int tipo = 0) {
    if (!f->CheckBox1->isChecked()) Click(f->CheckBox1);
    Digita(f->edtLeitoInicial, QString::number(inicial));
    Digita(f->edtLeitoFinal, QString::number(final));
    Digita(f->edtLeitoIntervalo, QString::number(intervalo));
    f->cbxTipoLeito->setCurrentIndex(tipo);
  }
  // Rooms, beds, statuses and log rows of the whole database.
  QList<int> Totais() const {
    // Row counts taken before and after a refused or failed run show that none of the four tables
    // gained or lost a row. They don't cover columns changed in other tables, such as the totals
    // kept in SETORES.
    QList<int> t;
    for (const char* tabela : {"INT_QUARTO", "INT_LEITO", "INT_STATUS_LEITOS", "INT_QUARTO_LOG"})
      t << Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela)));
    return t;
  }
  QStringList Rotulos() const { return {f->lblTotalQuartos->text(), f->lblTotalLeitos->text()}; }
  const QStringList kZero{QStringLiteral("Total de quartos gerados: 0."),
                          QStringLiteral("Total de leitos gerados por quarto: 0.")};
  TfrmCadQuartoLeitoSequencial* f = nullptr;
};

TEST_F(QuartoLeitoSequencial, GeneratesEveryStepOfTheRunWithItsBedsActiveAndLogged) {
  Lookups();
  // Steps of 3 from 201 give 201, 204, 207 and 210, so the final number is itself a room. With
  // beds 1 to 4 in each, the run makes 4 rooms and 16 beds.
  Quartos(201, 210, 3);
  Leitos(1, 4, 1, 1);
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Rotulos(), (QStringList{QStringLiteral("Total de quartos gerados: 4."),
                                    QStringLiteral("Total de leitos gerados por quarto: 4.")}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CD_QUARTO, CD_TIPO_QUARTO, CD_SETOR, CD_ESPECIALIDADE, FL_ATIVO FROM INT_QUARTO "
                                "WHERE CD_QUARTO > 200 ORDER BY 1")),
            (QList<QVariantList>{{201, 1, 1, 1, QStringLiteral("T")},
                                 {204, 1, 1, 1, QStringLiteral("T")},
                                 {207, 1, 1, 1, QStringLiteral("T")},
                                 {210, 1, 1, 1, QStringLiteral("T")}}));
  // Rows come ordered by room, so index 3 is room 210. Its lowest and highest TIPO are both "O",
  // which proves that its four beds share the type chosen at combo index 1.
  EXPECT_EQ(Rows(QStringLiteral("SELECT CD_QUARTO, COUNT(*), MIN(CD_LEITO), MAX(CD_LEITO), MIN(TIPO), MAX(TIPO) "
                                "FROM INT_LEITO WHERE CD_QUARTO > 200 GROUP BY 1 ORDER BY 1"))
                .value(3),
            (QVariantList{210, 4, 1, 4, QStringLiteral("O"), QStringLiteral("O")}));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PP_INT_GET_STATUS_ATUAL_LEITOS WHERE CD_QUARTO > 200 AND "
                                 "STATUS = 'DISPONIVEL'")),
            16);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO_LOG WHERE CD_QUARTO > 200 AND CD_SETOR = 1 AND "
                                 "CD_TP_QUARTO = 1 AND CD_ESPECIALIDADE = 1")),
            4);
  // The sector's total covers the three beds that room 101 had before the run as well as the 16
  // new ones: 3 + 16 = 19.
  EXPECT_EQ(Count(QStringLiteral("SELECT QT_LEITOS FROM SETORES WHERE CODIGO = 1")), 19);

  // The room tiles list the rooms of the typed range; the first one's beds are shown.
  QStringList quartos;
  for (const TTileLeito& t : f->PainelQuartos->Tiles()->Tiles()) quartos << t.Texto;
  EXPECT_EQ(quartos, (QStringList{QStringLiteral("Quarto 201"), QStringLiteral("Quarto 204"),
                                  QStringLiteral("Quarto 207"), QStringLiteral("Quarto 210")}));
  // Selecting tile 3, room 210, has to load that room's beds into the second panel, where they
  // show as available straight after the run.
  f->PainelQuartos->Tiles()->Seleciona(3);
  ASSERT_EQ(f->PainelLeitos->Tiles()->Tiles().size(), 4);
  EXPECT_EQ(f->PainelLeitos->Tiles()->Tiles().value(0).Status, slDisponivel);
}

TEST_F(QuartoLeitoSequencial, AnExistingRoomInTheMiddleOfTheRunIsNamedAndNothingIsWritten) {
  const QList<int> antes = Totais();
  Lookups();
  // Rooms 98, 99 and 100 come before the clash at 101, so unchanged totals prove that the free
  // rooms ahead of it were not kept either.
  Quartos(98, 105, 1);  // room 101 exists
  Leitos(1, 2, 1);
  Click(f->BitBtn1);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O quarto 101 já está cadastrado e faz parte da seqüência: nenhum "
                                                "quarto ou leito foi gerado, verifique!"));
  EXPECT_EQ(Totais(), antes);
  EXPECT_EQ(Rotulos(), kZero);

  // A room the steps pass over is no clash: 98, 100, 102, 104.
  dialogs.Clear();
  // The bed settings typed above still apply. The last step is 104, since 106 would pass the final
  // number, and the four new rooms with room 101 make the 5 counted below.
  Quartos(98, 105, 2);
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO")), 5);
  // The same run again creates nothing.
  const QList<int> depois = Totais();
  // Now all four numbers are taken and the message names the first, 98. The labels must also fall
  // back to zero, having shown the totals of the successful run just before.
  Click(f->BitBtn1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("O quarto 98 já está cadastrado")));
  EXPECT_EQ(Totais(), depois);
  EXPECT_EQ(Rotulos(), kZero);
}

TEST_F(QuartoLeitoSequencial, AFailureInTheThirdRoomLeavesNoPartOfTheRun) {
  const QList<int> antes = Totais();
  Lookups();
  Quartos(301, 305, 1);
  Leitos(1, 3, 1);
  // The fault is tied to bed 2 of room 303, the third room of five and the second bed of three, so
  // it strikes inside the run. It is matched on the statement's text, which works only while the
  // room and bed numbers are written into the SQL as literals in this form.
  sql::InjetarFalha([](const QString& q) {
    return q.contains(QLatin1String("INSERT INTO INT_LEITO")) && q.contains(QLatin1String("(303, 2,"));
  });
  Click(f->BitBtn1);
  sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível gerar os quartos e leitos, nada foi gravado:")))
      << dialogs.Last().text.toStdString();
  EXPECT_EQ(Totais(), antes);
  EXPECT_EQ(Rotulos(), kZero);
  // Totais does not look at SETORES, so the sector's room total is checked on its own: a value
  // updated during the run must be undone with the rest.
  EXPECT_EQ(Count(QStringLiteral("SELECT QT_QUARTOS FROM SETORES WHERE CODIGO = 1")), 0);
}

// Each row: the inputs and the refusal (or, with an empty message, the rooms created).
TEST_F(QuartoLeitoSequencial, SequenceChecks) {
  // The numbers are kept as text because an empty field is one of the inputs tested. A tipo of -1
  // leaves the combo with nothing chosen, and criados lists the rooms below 100 expected
  // afterwards.
  struct Caso {
    const char* qi;
    const char* qf;
    const char* qs;
    bool leitos;
    const char* li;
    const char* lf;
    const char* ls;
    int tipo;
    const char* mensagem;
    QList<int> criados;
  };
  // A row can break one rule while meeting its neighbours: 10 to 12 by 5 passes the check against
  // the final number, as 5 is not above 12, but fails on the difference, 2. A final number of 0
  // counts as missing. Equal ends are accepted for rooms (5 to 5) and refused for beds (1 to 1).
  // 400 rooms are within the limit of 500, yet 20 beds in each make 8000, above 5000.
  const Caso casos[] = {
      {"5", "5", "1", false, "", "", "", -1, "", {5}},
      {"1", "2", "2", false, "", "", "", -1, "", {1}},
      {"", "3", "1", false, "", "", "", -1,
       "É necessário informar um VALOR INICIAL para a seqüência de QUARTOS, verifique!", {}},
      {"1", "0", "1", false, "", "", "", -1,
       "É necessário informar um VALOR FINAL para a seqüência de QUARTOS, verifique!", {}},
      {"1", "3", "", false, "", "", "", -1,
       "É necessário informar um INTERVALO DE REPETIÇÃO para a seqüência de QUARTOS, verifique!", {}},
      {"9", "3", "1", false, "", "", "", -1, "Valor inicial MAIOR que o valor final, verifique!", {}},
      {"1", "3", "5", false, "", "", "", -1, "Intervalo MAIOR que o valor final, verifique!", {}},
      {"10", "12", "5", false, "", "", "", -1,
       "Valor do intervalo INVÁLIDO:\r\n  obs.: valor final menos valor inicial deve ser maior ou igual ao intervalo. "
       "Verifique!", {}},
      {"5", "6", "1", true, "1", "1", "1", 0, "Valor inicial IGUAL ao valor final, verifique!", {}},
      {"5", "6", "1", true, "1", "3", "1", -1,
       "É necessário informar o TIPO DE LEITO para a seqüência de LEITOS, verifique!", {}},
      {"5", "6", "1", true, "", "3", "1", 0,
       "É necessário informar um VALOR INICIAL para a seqüência de LEITOS, verifique!", {}},
      {"5", "6", "1", true, "3", "1", "1", 0, "Valor inicial MAIOR que o valor final, verifique!", {}},
      {"5", "6", "1", true, "1", "3", "4", 0, "Intervalo MAIOR que o valor final, verifique!", {}},
      {"5", "6", "1", true, "8", "10", "4", 0,
       "Valor do intervalo INVÁLIDO:\r\n  Obs.: Valor final menos valor inicial deve ser maior ou igual ao intervalo. "
       "Verifique!", {}},
      {"1", "999999999", "1", false, "", "", "", -1,
       "A seqüência geraria 999999999 quartos e 0 leitos; o máximo de uma vez é de 500 quartos e 5000 leitos, "
       "verifique!", {}},
      {"1", "400", "1", true, "1", "20", "1", 0,
       "A seqüência geraria 400 quartos e 8000 leitos; o máximo de uma vez é de 500 quartos e 5000 leitos, "
       "verifique!", {}},
  };
  // The lookups are chosen once for the whole table, so they have to survive both refusals and
  // successful runs; the second row generates room 1 with what the first row left on the screen.
  Lookups();
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1..%2/%3 leitos %4..%5/%6").arg(c.qi, c.qf, c.qs, c.li, c.lf, c.ls).toStdString());
    // Clearing the rooms below 100 lets the rows reuse the same numbers without a clash, and their
    // log rows go first because they refer to them. Room 101 lies outside the range and stays. No
    // beds need deleting: the rows that succeed have the bed part switched off, so INT_LEITO keeps
    // its 3 rows.
    Exec(db(), QStringLiteral("DELETE FROM INT_QUARTO_LOG WHERE CD_QUARTO < 100"));
    Exec(db(), QStringLiteral("DELETE FROM INT_QUARTO WHERE CD_QUARTO < 100"));
    dialogs.Clear();
    Digita(f->edtQuartoInicial, QString::fromLatin1(c.qi));
    Digita(f->edtQuartoFinal, QString::fromLatin1(c.qf));
    Digita(f->edtQuartoIntervalo, QString::fromLatin1(c.qs));
    // The box keeps its state from the previous row, so it is clicked only when this row wants the
    // other one.
    if (f->CheckBox1->isChecked() != c.leitos) Click(f->CheckBox1);
    if (c.leitos) {
      Digita(f->edtLeitoInicial, QString::fromLatin1(c.li));
      Digita(f->edtLeitoFinal, QString::fromLatin1(c.lf));
      Digita(f->edtLeitoIntervalo, QString::fromLatin1(c.ls));
      f->cbxTipoLeito->setCurrentIndex(c.tipo);
    }
    Click(f->BitBtn1);
    const QString mensagem = QString::fromUtf8(c.mensagem);
    if (mensagem.isEmpty()) {
      EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    } else {
      ASSERT_EQ(dialogs.Count(), 1);
      EXPECT_EQ(dialogs.Last().text, mensagem);
    }
    QList<int> criados;
    for (const QVariantList& r : Rows(QStringLiteral("SELECT CD_QUARTO FROM INT_QUARTO WHERE CD_QUARTO < 100 ORDER BY 1")))
      criados << r.value(0).toInt();
    EXPECT_EQ(criados, c.criados);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_LEITO")), 3);
  }
}

TEST_F(QuartoLeitoSequencial, FieldsKeepPositiveNumbersAndEveryLookupMustBeChosen) {
  Digita(f->edtQuartoInicial, QStringLiteral("007"));
  EXPECT_EQ(f->edtQuartoInicial->Value(), QStringLiteral("7"));
  Digita(f->edtQuartoFinal, QStringLiteral("0"));
  EXPECT_EQ(f->edtQuartoFinal->Value(), QString());
  // There is no Leave here, so this shows the filtering done while typing: the minus sign and the
  // letter are dropped, and of the ten digits left the first nine are kept.
  Type(f->edtQuartoFinal, QStringLiteral("-12a34567890"));
  EXPECT_EQ(f->edtQuartoFinal->Value(), QStringLiteral("123456789"));
  EXPECT_FALSE(f->edtLeitoInicial->isEnabled());

  // Only active rows and inpatient sectors are taken; nothing is generated without all three.
  f->lookups.Setor->SetKey(QStringLiteral("2"));
  // SetKey checks the key at once and reports a refusal by itself, before anything is generated.
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Setor não localizado, verifique!"));
  f->lookups.TipoQuarto->SetKey(QStringLiteral("2"));
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este tipo de quarto encontra-se desativado, verifique!"));
  // The room sequence is made valid and the other two lookups are filled in, which leaves the
  // empty sector as the one reason to refuse. The single room counted at the end is 101.
  Quartos(7, 8, 1);
  dialogs.Clear();
  Lookups("1", "", "1");
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("É necessário informar o setor, verifique!"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO")), 1);
}

}  // namespace
