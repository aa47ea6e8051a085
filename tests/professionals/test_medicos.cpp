// The provider record form: providers without a council, council numbers per type and state,
// the document, the clinical staff's CNS, and deletion of a provider with hospital stays.
#include "support/ZQScreenTest.h"
#include "professionals/uCadMedicos.h"

using namespace zq;
using namespace zq::test;

namespace {

// Exercises the provider form around one seeded provider, who holds council 15201, number 12345 in
// PR and a CPF that later cases collide with. Novo starts a record, Conselho fills its council
// fields, and Linha and Medicos read back what reached the table. Refused cases stay on the same
// open record and the next case overwrites the fields, so a test checks after each refusal that
// the row count has not moved. The rules covered differ by council type and by whether the
// provider is marked as internal staff.
class CadMedicos : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO MEDICOS (COD, MEDICO, CD_TP_CONSELHO_TISS, CRM, UF_CONSELHO, CPF) "
                              "VALUES (1, 'JOÃO D''ÁVILA', 15201, '12345', 'PR', '39053344705')"));
    form = Keep(new TfrmCadMedicos);
    Show(form);
    Settle();
  }
  // Enter on the empty key field starts a record. The returned key is the generated one, which the
  // tests use to find the row after the save has emptied the form.
  int Novo() {
    PressEnter(form->ZQDBEdtBtn1);
    return form->ZQDBEdtBtn1->Value().toInt();
  }
  // The state first: the type's lookup hands the focus on to the number.
  void Conselho(const QString& tipo, const QString& numero, const QString& uf) {
    Type(form->ZQLkpUF_CONSELHO, uf);
    Leave(form->ZQLkpUF_CONSELHO);
    Type(form->ZQLkpCD_TP_CONSELHO_TISS, tipo);
    Leave(form->ZQLkpCD_TP_CONSELHO_TISS);
    // The number is typed but not left, so the caller decides whether leaving the field or the
    // save checks it first.
    Type(form->ZQDBEdtCRM, numero);
  }
  // A row as text.
  QString Linha(const QString& sql) const {
    // NULL and an empty string both turn into empty text, and a query without rows gives an empty
    // result.
    QStringList t;
    for (const QVariant& v : Rows(sql).value(0)) t << v.toString();
    return t.join(QLatin1Char('|'));
  }
  int Medicos() const { return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM MEDICOS")).toInt(); }
  TfrmCadMedicos* form = nullptr;
};

}  // namespace

TEST_F(CadMedicos, ProvidersWithoutACouncilGetThePlaceholders) {
  // Two providers are saved with the same placeholders, which shows that 000000 and the zero CPF
  // do not count as duplicates.
  for (const char* nome : {"ENFERMEIRA ANA", "TÉCNICO JOSÉ"}) {
    SCOPED_TRACE(nome);
    dialogs.Clear();
    const int key = Novo();
    Type(form->ZQDBEdit1, QString::fromUtf8(nome));
    // A state is entered first so that the type has something to clear.
    Type(form->ZQLkpUF_CONSELHO, QStringLiteral("SP"));
    Type(form->ZQLkpCD_TP_CONSELHO_TISS, QStringLiteral("153"));
    Leave(form->ZQLkpCD_TP_CONSELHO_TISS);
    EXPECT_EQ(form->ZQDBEdtCRM->Value(), QStringLiteral("000000"));
    // Type 153 locks both the number and the state, so the placeholder cannot be edited.
    EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->ZQDBEdtCRM));
    EXPECT_TRUE(TfrmModeloMdiChild::EditSomenteLeitura(form->ZQLkpUF_CONSELHO));
    EXPECT_TRUE(form->ZQLkpUF_CONSELHO->text().isEmpty());
    // Passing through the empty CPF is enough to fill it with zeros, masked on screen and stored
    // as eleven digits.
    Focus(form->ZQDBEdtCPF);
    Leave(form->ZQDBEdtCPF);
    EXPECT_EQ(form->ZQDBEdtCPF->Value(), QStringLiteral("000.000.000-00"));
    // The CNS is passed through in the same way and ends up stored as seven zeros.
    Focus(form->ZQDBEdtCNS_PROFISSIONAL);
    Leave(form->ZQDBEdtCNS_PROFISSIONAL);
    Click(form->BitBtn1);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    // The gap between the first two bars is the cleared state. INTERNO and IS_LABORATORIO are
    // never touched here and are stored as F.
    EXPECT_EQ(Linha(QStringLiteral("SELECT CRM, UF_CONSELHO, CPF, CNS_PROFISSIONAL, INTERNO, IS_LABORATORIO FROM MEDICOS "
                                   "WHERE COD = %1").arg(key)),
              QStringLiteral("000000||00000000000|0000000|F|F"));
  }
  // The seeded provider plus the two saved in the loop.
  EXPECT_EQ(Medicos(), 3);
}

TEST_F(CadMedicos, CouncilNumbersAreDigitsAndOnePerCouncilAndState) {
  const int key = Novo();
  Type(form->ZQDBEdit1, QStringLiteral("MARIA \"MÃE\" D'OESTE"));
  struct Caso {
    const char* tipo;
    const char* numero;
    const char* uf;
    QString mensagem;  // empty: saved
  };
  const QString invalido = QStringLiteral("O número do conselho informado é inválido, verifique!");
  // All cases run on the same new record. 12A45 contains a letter and the second number is empty,
  // so both are invalid. The third repeats the seeded type, number and state. The last changes
  // only the type to 15202, which is enough to make it unique.
  for (const Caso& c : {Caso{"15201", "12A45", "PR", invalido}, Caso{"15201", "", "PR", invalido},
                        Caso{"15201", "12345", "PR",
                             QStringLiteral("Já existe outro profissional com o mesmo número e tipo de conselho, "
                                            "verifique!")},
                        Caso{"15202", "12345", "PR", {}}}) {
    SCOPED_TRACE(std::string(c.tipo) + "/" + c.numero + "/" + c.uf);
    Conselho(QString::fromLatin1(c.tipo), QString::fromLatin1(c.numero), QString::fromLatin1(c.uf));
    // Saved straight from the number, never left: it is checked again at save. (Moving
    // through the controls above may already have refused the previous case's number.)
    dialogs.Clear();
    // The expected result comes from the case: an empty mensagem means that the save must return
    // true.
    EXPECT_EQ(form->BitBtn1Click(), c.mensagem.isEmpty());
    if (c.mensagem.isEmpty()) {
      EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
      // A saved case has no message or focus to check, and the table now holds two rows, so the
      // count below would not fit.
      continue;
    }
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    Settle();
    EXPECT_EQ(Focused(), form->ZQDBEdtCRM);
    EXPECT_EQ(Medicos(), 1);
  }
  EXPECT_EQ(Rows(QStringLiteral("SELECT MEDICO, CD_TP_CONSELHO_TISS, CRM FROM MEDICOS WHERE COD = %1").arg(key)).value(0),
            (QVariantList{QStringLiteral("MARIA \"MÃE\" D'OESTE"), 15202, QStringLiteral("12345")}));

  // The same number of the same council in another state is another provider.
  Novo();
  Type(form->ZQDBEdit1, QStringLiteral("PEDRO"));
  // Only the state differs from the seeded 15201/12345/PR.
  Conselho(QStringLiteral("15201"), QStringLiteral("12345"), QStringLiteral("SC"));
  // This time the number is left before the save, so both checks have to accept it.
  Leave(form->ZQDBEdtCRM);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Medicos(), 3);
}

TEST_F(CadMedicos, DocumentAndClinicalStaffChecks) {
  const int key = Novo();
  Type(form->ZQDBEdit1, QStringLiteral("CLÍNICA SÃO LUCAS"));
  Conselho(QStringLiteral("15201"), QStringLiteral("777"), QStringLiteral("PR"));
  // Marking the provider as internal makes CPF and CNS compulsory; the records in the council test
  // are saved without either being typed.
  form->chkInterno->setChecked(true);
  struct Caso {
    const char* doc;
    QString mensagem;
  };
  // An empty CPF, one with a wrong last digit (05 would be right), and the seeded provider's CPF
  // typed without its mask.
  for (const Caso& c : {Caso{"", QStringLiteral("Informe o CPF do médico")},
                        Caso{"390.533.447-06", QStringLiteral("O CPF que foi digitado, é inválido, verifique")},
                        Caso{"39053344705", QStringLiteral("Já existe um médico cadastrado com este CPF")}}) {
    SCOPED_TRACE(c.doc);
    dialogs.Clear();
    Type(form->ZQDBEdtCPF, QString::fromLatin1(c.doc));
    Leave(form->ZQDBEdtCPF);
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    Settle();
    EXPECT_EQ(Focused(), form->ZQDBEdtCPF);
    // The save refuses the same CPF again, so ignoring the message at the field does not get the
    // record stored.
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(Medicos(), 1);
  }
  // A CNPJ is accepted; the staff then needs a valid 15-digit CNS.
  dialogs.Clear();
  Type(form->ZQDBEdtCPF, QStringLiteral("11444777000161"));
  Leave(form->ZQDBEdtCPF);
  EXPECT_EQ(form->ZQDBEdtCPF->Value(), QStringLiteral("11.444.777/0001-61"));
  struct Cns {
    const char* cns;
    QString mensagem;
  };
  // The first CNS is empty, the second has 14 digits, and the third has 15 but fails the checksum.
  // With weights running from 15 down to 1, 700000000000006 gives 7 x 15 + 6 = 111, which 11 does
  // not divide.
  for (const Cns& c : {Cns{"", QStringLiteral("É necessário informar o CNS de profissionais que fazem parte do corpo "
                                              "clínico do hospital, verifique!")},
                       Cns{"70000000000000", QStringLiteral("CNS do profissional informado é inválido, o mesmo é "
                                                            "obrigatório para profissionais que fazem parte do corpo "
                                                            "clínico do hospital, verifique!")},
                       Cns{"700000000000006", QStringLiteral("CNS do profissional informado é inválido, o mesmo é "
                                                             "obrigatório para profissionais que fazem parte do corpo "
                                                             "clínico do hospital, verifique!")}}) {
    SCOPED_TRACE(c.cns);
    dialogs.Clear();
    Type(form->ZQDBEdtCNS_PROFISSIONAL, QString::fromLatin1(c.cns));
    // The CNS is not left first, so this message comes from the save itself.
    EXPECT_FALSE(form->BitBtn1Click());
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Last().text, c.mensagem);
    EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Dados inválidos!"));
    Settle();
    EXPECT_EQ(Focused(), form->ZQDBEdtCNS_PROFISSIONAL);
    EXPECT_EQ(Medicos(), 1);
  }
  dialogs.Clear();
  // 7 x 15 + 5 = 110 is a multiple of 11, so this number is valid.
  Type(form->ZQDBEdtCNS_PROFISSIONAL, QStringLiteral("700000000000005"));
  EXPECT_TRUE(form->BitBtn1Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Rows(QStringLiteral("SELECT CPF, CNS_PROFISSIONAL, INTERNO FROM MEDICOS WHERE COD = %1").arg(key)).value(0),
            (QVariantList{QStringLiteral("11444777000161"), QStringLiteral("700000000000005"), QStringLiteral("T")}));
}

TEST_F(CadMedicos, AProviderWithHospitalStaysIsKept) {
  // The patient is inserted first because the stay refers to it; CD_MEDICO 1 ties the stay to the
  // seeded provider.
  Exec(db(), QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME) VALUES (1, 'PACIENTE')"));
  Exec(db(), QStringLiteral("INSERT INTO INT_INTERNAMENTO (CD_INTERNAMENTO, CD_PACIENTE, DT_INTERNAMENTO, CD_MEDICO) "
                            "VALUES (1, 1, CURRENT_TIMESTAMP, 1)"));
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(form->ZQDBEdtCPF->Value(), QStringLiteral("390.533.447-05"));
  EXPECT_FALSE(form->BitBtn2Click());
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Este profissional já foi utilizado em INTERNAMENTOS, não poderá ser excluído, verifique!"));
  EXPECT_EQ(Medicos(), 1);
  // With the stay gone the same deletion must work, which shows that nothing else was holding the
  // provider.
  Exec(db(), QStringLiteral("DELETE FROM INT_INTERNAMENTO"));
  dialogs.Clear();
  // The answer is set beforehand because the question is asked and answered inside BitBtn2Click.
  dialogs.Answer(DlgButton::Yes);
  EXPECT_TRUE(form->BitBtn2Click()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Medicos(), 0);
}
