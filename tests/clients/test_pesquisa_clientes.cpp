// The client search and the duplicate-client notice, driven as a receptionist does.

#include "ClientesTeste.h"
#include "clients/uCadClientes.h"
#include "clients/uMsgClienteJaCadastrado.h"
#include "clients/uPesquisaClientesNovo.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QPointer>
#include <QTest>
#include <QTreeView>

using namespace zq;
using namespace zq::test;

namespace {

class PesquisaClientes : public ClientesTest {
 protected:
  // Opens the search the way callers do and runs `acts` on it while it is up.
  void Pesquisa(int tipo, int sexo, bool cadastro, const QString& observacao,
                const std::function<void(TfrmPesquisaClientesNovo*)>& acts,
                TStatusClientePesquisa status = tscpAtivo, std::function<void(QObject*)> onCadastro = {}) {
    modal.Expect([acts](QWidget* w) {
      auto* form = qobject_cast<TfrmPesquisaClientesNovo*>(w);
      // A failed ASSERT returns from this lambda only: the acts are skipped, but the test body
      // goes on after Create.
      ASSERT_NE(form, nullptr);
      acts(form);
    });
    TfrmPesquisaClientesNovo::Create(owner.get(), &resultado, &internacao, tipo, sexo, cadastro, observacao, status,
                                     trcCliente, std::move(onCadastro));
    Settle();
  }
  // Reads column 0 of the top-level rows, which holds the client code, in the order shown.
  static QStringList Linhas(TfrmPesquisaClientesNovo* f) {
    QStringList out;
    auto* m = f->grdClientes->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
  }
  // The card is not a row of its own but the first child of the client's row, so the client's
  // index is passed as the parent.
  static QString Cartao(TfrmPesquisaClientesNovo* f, int row) {
    auto* m = f->grdClientes->model();
    return m->index(0, 0, m->index(row, 0)).data().toString();
  }

  void SetUp() override {
    ClientesTest::SetUp();
    owner = std::make_unique<QWidget>();
    owner->resize(800, 600);
    Show(owner.get());
  }
  void TearDown() override {
    // The owner window is destroyed before the base fixture is taken down, the reverse of the
    // order in SetUp.
    owner.reset();
    ClientesTest::TearDown();
  }
  std::unique_ptr<QWidget> owner;
  // The caller's two controls: choosing a client writes its code into the first and the code of
  // the stay into the second.
  QLineEdit resultado;
  QLineEdit internacao;
};

TEST_F(PesquisaClientes, ModesSetTheSourceAndTheCaption) {
  struct Caso {
    int tipo;
    const char* modo;
    const char* legenda;
  };
  const Caso casos[] = {
      {0, "TODOS", "Pesquisa de clientes    [ PESQUISANDO TODOS OS CLIENTES ]"},
      {1, "LIBERADOS", "Pesquisa de clientes    [ PESQUISANDO CLIENTES LIBERADOS ]"},
      {2, "INTERNADOS", "Pesquisa de clientes    [ PESQUISANDO CLIENTES INTERNADOS ]"},
      {3, "FALECIDOS", "Pesquisa de clientes    [ PESQUISANDO CLIENTES FALECIDOS ]"},
      {4, "", "Pesquisa de clientes"},
      {5, "RETORNO", "Pesquisa de clientes    [ PESQUISANDO CLIENTES PARA RETORNO DE ALTA ]"},
      {6, "RETORNO", "Pesquisa de clientes    [ PESQUISANDO CLIENTES PARA COMPLEMENTAR DADOS - CIH ]"},
  };
  // The forms are built directly, without Create, so nothing is shown and no handler is needed.
  // Types 5 and 6 share the RETORNO source and differ only in caption, while 4 has neither a mode
  // nor a suffix.
  for (const Caso& c : casos) {
    TfrmPesquisaClientesNovo form(nullptr, nullptr, nullptr, c.tipo, 2, false, {}, tscpAtivo, trcCliente);
    EXPECT_EQ(form.TipoPesquisa(), QString::fromLatin1(c.modo)) << c.tipo;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.legenda)) << c.tipo;
  }
  // Only 0 and 1 name a sex; 2, which most tests pass, and an unknown 7 both give an empty text.
  for (const auto& [sexo, esperado] : {std::pair{0, "MASCULINO"}, {1, "FEMININO"}, {2, ""}, {7, ""}}) {
    TfrmPesquisaClientesNovo form(nullptr, nullptr, nullptr, 0, sexo, false, {}, tscpAtivo, trcCliente);
    EXPECT_EQ(form.SexoPesquisa(), QString::fromLatin1(esperado)) << sexo;
  }
}

TEST_F(PesquisaClientes, OpensOnTheSurnameWithTheObservationAndTheRegisterButton) {
  Pesquisa(0, 2, true, "Paciente do plantão", [](TfrmPesquisaClientesNovo* f) {
    EXPECT_EQ(Focused(), f->edtSobrenome);
    EXPECT_TRUE(f->lblObservacao->isVisible());
    EXPECT_EQ(f->lblObservacao->text(), QStringLiteral("Observação: Paciente do plantão"));
    EXPECT_TRUE(f->btnCadastrar->isVisible());
  });
  // An observation of spaces counts as none, so the label stays hidden.
  Pesquisa(0, 2, false, "   ", [](TfrmPesquisaClientesNovo* f) {
    EXPECT_FALSE(f->lblObservacao->isVisible());
    EXPECT_FALSE(f->btnCadastrar->isVisible());
  });
}

TEST_F(PesquisaClientes, TypedNamesListCandidatesWithTheirCards) {
  Pesquisa(0, 2, false, {}, [](TfrmPesquisaClientesNovo* f) {
    // Lower case without the accent is enough to find José, client 1.
    Type(f->edtNome, "jose");
    Click(f->btnPesquisar);
    EXPECT_EQ(Linhas(f), QStringList{"1"});
    EXPECT_EQ(Focused(), f->grdClientes);
    const QString cartao = Cartao(f, 0);
    // The card is checked piece by piece, so the order of its parts and the text between them can
    // change without breaking the test.
    for (const char* parte : {"Documento: 12345", "CPF: 529.982.247-25", "Mãe: MARIA DA SILVA", "Pai: PEDRO DA SILVA",
                              "Sexo: MASCULINO", "Endereço: RUA XV, 10", "Bairro: CENTRO"})
      EXPECT_TRUE(cartao.contains(QString::fromUtf8(parte))) << parte << " in " << cartao.toStdString();
    EXPECT_EQ(f->grdClientes->model()->index(0, 2).data().toString(), QStringLiteral("01/02/1980"));

    // Only a surname: the procedure gets NULL for the name; whole last word only.
    Type(f->edtNome, "");
    Type(f->edtSobrenome, "SILVA");
    Click(f->btnPesquisar);
    EXPECT_EQ(Linhas(f), (QStringList{"4", "1"})) << "ordered by name; the legal entity is not a client";
    // The two rows of the previous search must disappear: a search that finds nothing empties the
    // list instead of leaving old rows to be chosen.
    Type(f->edtSobrenome, "silv");
    Click(f->btnPesquisar);
    EXPECT_TRUE(Linhas(f).isEmpty());
  });
}

TEST_F(PesquisaClientes, SexFilterAndInactiveClients) {
  Exec(db(), "UPDATE CLIENTES SET FL_ATIVO = 'F' WHERE REGISTRO = 4");
  Pesquisa(0, 1, false, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtSobrenome, "SILVA");
    Click(f->btnPesquisar);
    EXPECT_TRUE(Linhas(f).isEmpty()) << "Ana is inactive, José is male";
  });
  // The status selects rather than widens: with tscpInativo the active José is left out although
  // his surname matches and no sex is set.
  Pesquisa(0, 2, false, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtSobrenome, "SILVA");
    Click(f->btnPesquisar);
    EXPECT_EQ(Linhas(f), QStringList{"4"});
  }, tscpInativo);
}

TEST_F(PesquisaClientes, TheSameSearchKeepsTheRowsShown) {
  Pesquisa(0, 2, false, {}, [this](TfrmPesquisaClientesNovo* f) {
    Type(f->edtSobrenome, "SANTOS");
    Click(f->btnPesquisar);
    EXPECT_EQ(Linhas(f), QStringList{"2"});
    // This client matches the surname just searched, so the list can stay at client 2 only if the
    // second click does not read the database again.
    Exec(db(), "INSERT INTO CLIENTES (REGISTRO, NOME, SEXO) VALUES (20, 'ANTÔNIO SANTOS', 'MASCULINO')");
    Click(f->btnPesquisar);
    EXPECT_EQ(Linhas(f), QStringList{"2"}) << "not read again";
    Type(f->edtSobrenome, " santos ");
    Click(f->btnPesquisar);
    EXPECT_EQ(Linhas(f), QStringList{"2"}) << "trimmed and upper-cased, the same search";
    // The name changes the criteria, which forces a new reading. The new client 20 now appears,
    // and client 2 drops out because his name does not start with A.
    Type(f->edtNome, "A");
    Click(f->btnPesquisar);
    EXPECT_EQ(Linhas(f), QStringList{"20"}) << "another name, read again";
  });
}

TEST_F(PesquisaClientes, LeavingASurnameWithTextSearches) {
  Pesquisa(0, 2, false, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtSobrenome, "SANTOS");
    // No button is clicked here: leaving the field is what starts the search.
    Leave(f->edtSobrenome);
    EXPECT_EQ(Linhas(f), QStringList{"2"});
  });
}

// The name leads to the surname, where the typing goes on; the search runs when asked.
TEST_F(PesquisaClientes, TheNameLeadsToTheSurnameAndTheSearchRunsWhenAsked) {
  Pesquisa(0, 2, false, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtNome, "MARIA");
    Leave(f->edtNome);
    EXPECT_EQ(Focused(), f->edtSobrenome);
    EXPECT_FALSE(f->Resultado()->Active()) << "leaving the name searches nothing yet";
    // The keys go to whichever control has the focus, not to the surname by name, so the text
    // arrives there only if the focus really moved.
    QTest::keyClicks(Focused(), "SILVANA");
    EXPECT_EQ(f->edtSobrenome->text(), QStringLiteral("SILVANA"));
    PressEnter(f->edtSobrenome);
    EXPECT_EQ(Linhas(f), QStringList{"3"});
    EXPECT_EQ(Focused(), f->grdClientes);
  });
  Pesquisa(0, 2, false, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtNome, "JOAO");
    PressEnter(f->edtNome);
    EXPECT_EQ(Focused(), f->edtSobrenome);
    PressEnter(f->edtSobrenome);
    EXPECT_EQ(Linhas(f), QStringList{"2"}) << "Enter on an empty surname searches by the name";
  });
}

// Opened from the menu there is no control to write the client into: choosing it opens it
// in the client form.
TEST_F(PesquisaClientes, ChoosingWithNoCallerControlOpensTheClientForm) {
  // Two forms open one inside the other. The handler for the client form is registered from within
  // the search's handler, just before the Enter that opens it.
  modal.Expect([this](QWidget* w) {
    auto* s = qobject_cast<TfrmPesquisaClientesNovo*>(w);
    ASSERT_NE(s, nullptr);
    Type(s->edtSobrenome, "SILVANA");
    Click(s->btnPesquisar);
    ASSERT_EQ(Linhas(s), QStringList{"3"});
    modal.Expect([](QWidget* c) {
      auto* cad = qobject_cast<TfrmCadClientes*>(c);
      ASSERT_NE(cad, nullptr) << c->windowTitle().toStdString();
      // The existing record is opened for editing, not a new one, and the code and name below show
      // it is the client chosen.
      EXPECT_EQ(cad->ZQDataSet1->State(), TDataSetState::dsEdit);
      EXPECT_EQ(cad->ZQDBEdtBtn1->text(), QStringLiteral("3"));
      EXPECT_EQ(cad->ZQDBEdit1->text(), QStringLiteral("MARIA SILVANA"));
    });
    PressEnter(s->grdClientes);
  });
  // Create is called directly because the Pesquisa helper always passes the two line edits, and
  // this case needs both to be null.
  TfrmPesquisaClientesNovo::Create(owner.get(), nullptr, nullptr, 0, 2, true, {}, tscpTodos, trcCliente);
  Settle();
  // If no client form opened, the checks in the inner handler would never run, so its title is
  // counted as well.
  EXPECT_EQ(modal.Shown().count(QStringLiteral("Cadastro de clientes")), 1);
}

TEST_F(PesquisaClientes, BothBlankIsRefused) {
  Pesquisa(0, 2, false, {}, [this](TfrmPesquisaClientesNovo* f) {
    // Spaces alone count as blank, so with the name empty there is nothing to search by.
    Type(f->edtSobrenome, "   ");
    Click(f->btnPesquisar);
    EXPECT_EQ(dialogs.Texts(), QStringList{"É necessário informar alguma opção para pesquisar, verifique!"});
    EXPECT_EQ(dialogs.Last().kind, DlgKind::Warning);
    Settle();
    EXPECT_EQ(Focused(), f->edtNome);
    // The refusal comes before any reading: the result set was never opened.
    EXPECT_FALSE(f->Resultado()->Active());
  });
}

TEST_F(PesquisaClientes, EnterOnARowOrItsCardWritesTheClientAndStayIntoTheCaller) {
  // Type 2 searches the clients in hospital, which is what gives the chosen row a stay to hand
  // back.
  Pesquisa(2, 2, false, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtNome, "JOAO");
    Click(f->btnPesquisar);
    ASSERT_EQ(Linhas(f), QStringList{"2"});
    auto* m = f->grdClientes->model();
    // The current index is the child row here, so the form must go up to its parent to find the
    // client.
    f->grdClientes->setCurrentIndex(m->index(0, 0, m->index(0, 0)));  // the card
    PressEnter(f->grdClientes);
  });
  EXPECT_EQ(resultado.text(), QStringLiteral("2"));
  EXPECT_EQ(internacao.text(), QStringLiteral("70"));
}

TEST_F(PesquisaClientes, ChoosingFillsADataAwareEditAndRefreshesALookup) {
  TZQMemDataSet ds({{QStringLiteral("CD_CLIENTE"), QMetaType::Int}});
  // The appended record is what receives the chosen code; the lookup writes to the current record
  // of this dataset.
  ds.Append();
  // Declared after ds, the lookup is destroyed first and never outlives the dataset it points to.
  TZQLockup lookup(owner.get());
  // The parameter takes its value from the CD_CLIENTE field, so writing 3 there makes the lookup
  // show that client's name.
  lookup.CommandText = QStringLiteral("SELECT NOME FROM CLIENTES WHERE REGISTRO = :CD_CLIENTE");
  lookup.ResultField = QStringLiteral("NOME");
  lookup.SetDataSource(&ds, QStringLiteral("CD_CLIENTE"));
  modal.Expect([](QWidget* w) {
    auto* f = qobject_cast<TfrmPesquisaClientesNovo*>(w);
    Type(f->edtSobrenome, "SILVANA");
    Click(f->btnPesquisar);
    ASSERT_EQ(Linhas(f), QStringList{"3"});
    // visualRect is in viewport coordinates, so the clicks are sent to the viewport and not to the
    // tree itself.
    const QPoint p = f->grdClientes->visualRect(f->grdClientes->model()->index(0, 1)).center();
    QTest::mouseClick(f->grdClientes->viewport(), Qt::LeftButton, {}, p);
    const QPointer<TfrmPesquisaClientesNovo> aberta(f);  // a closed search deletes itself
    QTest::mouseDClick(f->grdClientes->viewport(), Qt::LeftButton, {}, p);
    Settle();
    // Either outcome counts as closed: the form already deleted, or still alive but hidden.
    EXPECT_TRUE(!aberta || !aberta->isVisible()) << p.x() << "," << p.y();
  });
  TfrmPesquisaClientesNovo::Create(owner.get(), &lookup, nullptr, 0, 2, false, {}, tscpAtivo, trcCliente);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("CD_CLIENTE"))->AsInteger(), 3);
  EXPECT_EQ(lookup.Display()->text(), QStringLiteral("MARIA SILVANA"));
}

TEST_F(PesquisaClientes, EnterOnAnEmptyListGoesToTheRegisterButton) {
  Pesquisa(0, 2, true, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtSobrenome, "INEXISTENTE");
    Click(f->btnPesquisar);
    // The focus is set by hand, so Enter reaches the grid wherever the empty search left it.
    Focus(f->grdClientes);
    PressEnter(f->grdClientes);
    EXPECT_EQ(Focused(), f->btnCadastrar);
    EXPECT_TRUE(f->isVisible());
  });
  // Without the register button there is nowhere to go: Enter leaves the focus on the grid and the
  // form open.
  Pesquisa(0, 2, false, {}, [](TfrmPesquisaClientesNovo* f) {
    Type(f->edtSobrenome, "INEXISTENTE");
    Click(f->btnPesquisar);
    Focus(f->grdClientes);
    PressEnter(f->grdClientes);
    EXPECT_EQ(Focused(), f->grdClientes);
    EXPECT_TRUE(f->isVisible());
  });
  // Neither form may write to the caller when there was no row to choose.
  EXPECT_TRUE(resultado.text().isEmpty());
}

TEST_F(PesquisaClientes, RegisterGoesToTheCallerTheHostOrTheClientForm) {
  // The three cases follow the order of precedence: the caller's callback, then the host, then the
  // client form. The callback receives the search form itself as sender.
  QObject* sender = nullptr;
  Pesquisa(0, 2, true, {}, [&](TfrmPesquisaClientesNovo* f) {
    Click(f->btnCadastrar);
    EXPECT_EQ(sender, f);
    EXPECT_EQ(Focused(), f->edtNome);
  }, tscpAtivo, [&](QObject* s) { sender = s; });

  // With no callback given, the host is asked next, and while it handles the registration no
  // client form is expected.
  host->handlesClientRegistration = true;
  Pesquisa(0, 2, true, {}, [](TfrmPesquisaClientesNovo* f) { Click(f->btnCadastrar); });
  EXPECT_EQ(host->clientRegistrationCalls, 1);

  host->handlesClientRegistration = false;
  Pesquisa(0, 2, true, {}, [this](TfrmPesquisaClientesNovo* f) {
    modal.Expect([](QWidget* w) {
      auto* cad = qobject_cast<TfrmCadClientes*>(w);
      ASSERT_NE(cad, nullptr);
      EXPECT_EQ(cad->ZQDataSet1->State(), TDataSetState::dsInsert) << "opened on a new record";
    });
    Click(f->btnCadastrar);
    // Once the client form closes, the search is still up and ready for another name.
    EXPECT_EQ(Focused(), f->edtNome);
  });
  // The count covers the whole test, so it also shows that the callback and host cases opened no
  // client form.
  EXPECT_EQ(modal.Shown().count(QStringLiteral("Cadastro de clientes")), 1);
}

// ---------------------------------------------------------------------------------------

class MsgClienteJaCadastrado : public ClientesTest {};

TEST_F(MsgClienteJaCadastrado, ShowsTheOtherClientInTheOwnersCorner) {
  QWidget owner;
  // A known position and size make the corner checkable. Placed as asked, the owner's last pixel
  // is at 999, 799, since QRect's right and bottom are start plus size minus one.
  owner.setGeometry(100, 100, 900, 700);
  Show(&owner);
  TDetalhesCliente d;
  d.Codigo = 1;
  d.Nome = QStringLiteral("JOSÉ DA SILVA");
  d.DtNascimento = QDate(1980, 2, 1);
  d.Pai = QStringLiteral("PEDRO");
  d.Mae = QStringLiteral("MARIA");
  d.Endereco = QStringLiteral("RUA XV");
  d.Bairro = QStringLiteral("CENTRO");
  d.CdCidade = 1;
  d.NmCidade = QStringLiteral("CURITIBA");
  d.Prontuario = QStringLiteral("1234");
  modal.Expect([&owner](QWidget* w) {
    auto* n = qobject_cast<TfrmMsgClienteJaCadastrado*>(w);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->windowTitle(), QStringLiteral("Cliente já cadastrado"));
    EXPECT_EQ(n->lblMensagem->text(), QStringLiteral("Este CPF esta cadastrado para o cliente"));
    QStringList caixas;
    for (QLineEdit* e : {n->edtCodigo, n->edtNome, n->edtDtNascimento, n->edtPai, n->edtMae, n->edtEndereco,
                         n->edtBairro, n->edtCdCidade, n->edtNmCidade, n->edtProntuario})
      caixas << e->text();
    EXPECT_EQ(caixas, (QStringList{"1", "JOSÉ DA SILVA", "01/02/1980", "PEDRO", "MARIA", "RUA XV", "CENTRO", "1",
                                   "CURITIBA", "1234"}));
    // The owner's area is taken in global coordinates because frameGeometry of a top-level window
    // is global too, and it includes the window frame.
    const QRect area(owner.mapToGlobal(QPoint(0, 0)), owner.size());
    EXPECT_EQ(n->frameGeometry().right(), area.right());
    EXPECT_EQ(n->frameGeometry().bottom(), area.bottom());
    Click(n->btnOk);
    EXPECT_FALSE(n->isVisible());
  });
  TfrmMsgClienteJaCadastrado::Create(&owner, d, QStringLiteral("Este CPF esta cadastrado para o cliente"));

  // Only the flag changes, so d still carries the birth date, parents and record number. The
  // notice has to hide and empty those boxes itself.
  d.PessoaJuridica = true;
  modal.Expect([](QWidget* w) {
    auto* n = qobject_cast<TfrmMsgClienteJaCadastrado*>(w);
    // The message passed below is only spaces, so the default text takes its place.
    EXPECT_EQ(n->lblMensagem->text(), QStringLiteral("Cliente já cadastrado, verifique"));
    for (QLineEdit* e : {n->edtDtNascimento, n->edtPai, n->edtMae, n->edtProntuario}) {
      EXPECT_FALSE(e->isVisible());
      EXPECT_TRUE(e->text().isEmpty());
    }
    EXPECT_EQ(n->edtNome->text(), QStringLiteral("JOSÉ DA SILVA"));
  });
  TfrmMsgClienteJaCadastrado::Create(&owner, d, QStringLiteral("  "));
}

}  // namespace
