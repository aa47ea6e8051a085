// Every screen of the module's catalogue, opened on a demo database as the administrator, is
// fed hostile text one edit at a time; each save attempt ends in a clear refusal or in the
// value stored and read back as the edit held it. Screens are found through the module's own
// catalogue and constructors, so a screen that joins the catalogue is walked as it stands.

#include "host/ZQModulo.h"
#include "schema/ZQSchema.h"
#include "support/ZQScreenTest.h"

#include "data/ZQDataSet.h"
#include "forms/ZQControls.h"
#include "forms/uModeloCadastro.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace zq;
using namespace zq::test;

namespace {

struct ValorHostil {
  const char* nome;
  QString texto;
};

const QList<ValorHostil>& ValoresHostis() {
  static const QList<ValorHostil> v = {
      {"aspas", QStringLiteral("O'Brien'; DROP TABLE X--")},
      {"curingas", QStringLiteral("100% _a_ %' OR '1'='1")},
      {"longo", QStringLiteral("ABCDEFGHIJ").repeated(1000)},
      {"controle", QStringLiteral("A") + QChar(0) + QStringLiteral("B\x01\x1b\tC\r\nD")},
      {"nao-latino", QString::fromUtf8("日本語テキスト نص عربي 😀🏥")},
      {"espacos", QStringLiteral("   cercado de espaços   ")},
  };
  return v;
}

// Answers every question with its default button and keeps the messages.
class TodasAsRespostas : public Dialogs {
 public:
  DlgButton Show(QWidget*, const DlgMessage& m) override {
    mensagens << m;
    if (m.defaultButton != DlgButton::None && m.buttons.contains(m.defaultButton)) return m.defaultButton;
    return m.buttons.value(m.buttons.size() - 1, DlgButton::Ok);
  }
  QList<DlgMessage> mensagens;
};

// Closes every modal window (a search, a notice) as Cancel would.
class FechaModais : public ModalRunner {
 public:
  int Run(QWidget* window) override {
    QPointer<QWidget> w(window);
    titulos << window->windowTitle();
    window->show();
    QApplication::processEvents();
    if (w) {
      SetModalResultOf(w, mrCancel);
      w->close();
    }
    return mrCancel;
  }
  QStringList titulos;
};

// A message that is the driver's text, not a sentence of the system's: its first line speaks
// the database's own language. A broken statement ("Token unknown") is never acceptable.
bool ErroCru(const QString& texto) {
  if (texto.contains(QLatin1String("Token unknown"), Qt::CaseInsensitive)) return true;
  const QString primeira = texto.section(QLatin1Char('\n'), 0, 0);
  for (const char* marca : {"SQL", "Dynamic", "isc_", "Unable to", "arithmetic", "violation", "Firebird", "QIBASE"})
    if (primeira.contains(QLatin1String(marca), Qt::CaseInsensitive)) return true;
  return false;
}

bool EhEditDeTexto(QWidget* w) { return qobject_cast<TZQEdit*>(w) || qobject_cast<TZQDBMemo*>(w); }

// The text edits a user can type into, tab pages included (a page not shown is still reachable).
QList<QWidget*> EditsDeTexto(QWidget* tela, const QWidget* exceto) {
  QList<QWidget*> lista;
  for (QWidget* w : tela->findChildren<QWidget*>()) {
    if (w == exceto || !EhEditDeTexto(w) || !w->isEnabled()) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) continue;
    if (auto* m = qobject_cast<QPlainTextEdit*>(w); m && m->isReadOnly()) continue;
    bool alcancavel = true;
    for (QWidget* p = w; p && p != tela; p = p->parentWidget())
      if (p->isHidden() && !qobject_cast<QStackedWidget*>(p->parentWidget())) alcancavel = false;
    if (alcancavel) lista << w;
  }
  return lista;
}

// Brings the tab pages holding the control to the front.
void Revela(QWidget* w) {
  for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
    if (auto* pilha = qobject_cast<QStackedWidget*>(p->parentWidget())) pilha->setCurrentWidget(p);
}

QString ValorDoEdit(QWidget* w) {
  if (auto* e = qobject_cast<TZQEdit*>(w)) return e->Value();
  return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

// The column an edit shows, or its object name.
QString NomeDoEdit(QWidget* w) {
  if (auto* d = dynamic_cast<TZQDataControl*>(w); d && !d->DataField().isEmpty()) return d->DataField();
  return w->objectName();
}

QPushButton* BotaoGravar(QWidget* tela) {
  for (QPushButton* b : tela->findChildren<QPushButton*>())
    if (b->isVisibleTo(tela) && b->isEnabled() && QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Gravar"))
      return b;
  return nullptr;
}

class EntradasHostis : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    QString erro;
    ASSERT_TRUE(zq::schema::LoadDemo(db(), &erro)) << erro.toStdString();
    SetDialogs(&respostas);
    SetModalRunner(&modais);
    modulo = std::make_unique<TZQModulo>(Programa(QStringLiteral("libZQPkgCadastros.so")));
    ASSERT_TRUE(modulo->Carregar(&erro)) << erro.toStdString();
  }
  void TearDown() override {
    ScreenTest::TearDown();  // closes the screens while the module is loaded
    SetDialogs(nullptr);
    SetModalRunner(nullptr);
    modulo.reset();
  }

  QWidget* Abre(const QString& classe) {
    QWidget* tela = modulo->CriaTela(classe, nullptr);
    if (!tela) return nullptr;
    Keep(tela);
    tela->show();
    tela->activateWindow();
    if (!QTest::qWaitForWindowExposed(tela)) ADD_FAILURE() << "not exposed";
    Settle();
    return tela;
  }

  // Types the value key by key; a long one or one with control characters is pasted, as a
  // user would bring it (the edit applies the same limits to both).
  static void Digita(QWidget* w, const QString& texto) {
    Revela(w);
    const bool colar = texto.size() > 100 || std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 32; });
    if (!colar) {
      Type(w, texto);
      return;
    }
    Focus(w);
    QApplication::clipboard()->setText(texto);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->selectAll();
      e->paste();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      m->selectAll();
      m->paste();
    }
    Settle();
  }

  // Checks the messages shown since the last call; true when at least one was shown.
  bool ConfereMensagens(const std::string& onde) {
    const bool houve = !respostas.mensagens.isEmpty();
    for (const DlgMessage& m : respostas.mensagens)
      EXPECT_FALSE(ErroCru(m.text)) << onde << ": database error shown as it came: " << m.text.toStdString();
    respostas.mensagens.clear();
    return houve;
  }

  // A record form: each value goes into an existing row (or a new one) and is saved.
  void CaminhaCadastro(TfrmModeloCadastro* form, const QString& classe) {
    const QString tabela = form->ZQDataSet1->TableName();
    QVariant chave = Rows(QStringLiteral("SELECT FIRST 1 %1 FROM %2 ORDER BY 1").arg(form->CampoChave(), tabela))
                         .value(0)
                         .value(0);
    const auto abre = [&] {
      form->LimpaCadastro();
      Settle();
      if (chave.isValid() ? form->AbreRegistro(chave) : form->NovoRegistro()) return true;
      return form->AbreRegistro(QStringLiteral("ZQ1"));  // a text key gets no generated one
    };
    if (!abre()) {
      ADD_FAILURE() << classe.toStdString() << ": no row could be opened or started";
      return;
    }
    Settle();
    // The controls live as long as the form: the same edits are found again after each reopening.
    QList<QPointer<QWidget>> edits;
    for (QWidget* w : EditsDeTexto(form, form->ZQDBEdtBtn1)) edits << w;
    for (const QPointer<QWidget>& edit : edits) {
      for (const ValorHostil& v : ValoresHostis()) {
        const std::string onde =
            QStringLiteral("%1 %2 value %3").arg(classe, NomeDoEdit(edit), QString::fromLatin1(v.nome)).toStdString();
        respostas.mensagens.clear();
        if (!abre()) {
          ADD_FAILURE() << onde << ": the row no longer opens";
          return;
        }
        Settle();
        if (!edit || !EditsDeTexto(form, form->ZQDBEdtBtn1).contains(edit.data())) continue;  // not typable on this row
        respostas.mensagens.clear();
        Digita(edit, v.texto);
        Leave(edit);
        const QString esperado = ValorDoEdit(edit);
        Focus(form->BitBtn1);
        const bool gravou = form->BitBtn1Click();
        Settle();
        ++tentativas;
        const bool avisou = ConfereMensagens(onde);
        if (!gravou) {
          ++recusas;
          EXPECT_TRUE(avisou) << onde << ": the save was refused without a word";
          continue;
        }
        ++gravados;
        chave = form->CodigoGravado();
        respostas.mensagens.clear();
        ASSERT_TRUE(abre()) << onde;
        Settle();
        EXPECT_EQ(ValorDoEdit(edit).toStdString(), esperado.toStdString()) << onde << ": read back differs";
        ConfereMensagens(onde);
      }
    }
    form->LimpaCadastro();
  }

  // Another screen: each value is typed and left; a "Gravar" button is pressed when there is
  // one, and what it saved is read back in a new instance of the screen.
  void CaminhaTela(QPointer<QWidget> tela, const QString& classe) {
    const int nEdits = EditsDeTexto(tela, nullptr).size();
    for (int i = 0; i < nEdits && tela; ++i) {
      for (const ValorHostil& v : ValoresHostis()) {
        if (!tela) break;
        QWidget* edit = EditsDeTexto(tela, nullptr).value(i);
        if (!edit) break;
        const std::string onde =
            QStringLiteral("%1 edit %2 (%3) value %4").arg(classe).arg(i).arg(NomeDoEdit(edit), QString::fromLatin1(v.nome)).toStdString();
        respostas.mensagens.clear();
        Digita(edit, v.texto);
        Leave(edit);
        ++tentativas;
        QPushButton* gravar = BotaoGravar(tela);
        if (!gravar) {
          ++semGravacao;
          ConfereMensagens(onde);
          continue;
        }
        const QString esperado = ValorDoEdit(edit);
        QTest::mouseClick(gravar, Qt::LeftButton);
        Settle();
        if (ConfereMensagens(onde)) {
          ++recusas;
          continue;
        }
        ++gravados;
        QWidget* outra = Abre(classe);
        ASSERT_NE(outra, nullptr) << onde;
        QWidget* relido = EditsDeTexto(outra, nullptr).value(i);
        ASSERT_NE(relido, nullptr) << onde;
        EXPECT_EQ(ValorDoEdit(relido).toStdString(), esperado.toStdString()) << onde << ": read back differs";
        ConfereMensagens(onde);
        outra->close();
        Settle();
      }
    }
  }

  TodasAsRespostas respostas;
  FechaModais modais;
  std::unique_ptr<TZQModulo> modulo;
  int tentativas = 0, recusas = 0, gravados = 0, semGravacao = 0;
};

TEST_F(EntradasHostis, EveryTextEditOfEveryScreenRefusesOrKeepsHostileText) {
  int telas = 0, edits = 0;
  QStringList naoConstruidas;
  for (const TZQClasseCatalogo& c : modulo->Catalogo()) {
    if (c.Tipo != ckTela && c.Tipo != ckAuxiliar) continue;
    const QString classe = QString::fromLatin1(c.Classe);
    SCOPED_TRACE(classe.toStdString());
    QPointer<QWidget> tela = Abre(classe);
    if (!tela) {
      naoConstruidas << classe;
      continue;
    }
    ++telas;
    const int antes[] = {tentativas, recusas, gravados};
    ConfereMensagens(classe.toStdString());
    if (auto* form = qobject_cast<TfrmModeloCadastro*>(tela)) {
      edits += EditsDeTexto(form, form->ZQDBEdtBtn1).size();
      CaminhaCadastro(form, classe);
    } else {
      edits += EditsDeTexto(tela, nullptr).size();
      CaminhaTela(tela, classe);
    }
    std::printf("[ entradas hostis ] %s: %d tentativas, %d recusadas, %d gravadas\n", c.Classe, tentativas - antes[0],
                recusas - antes[1], gravados - antes[2]);
    if (tela) tela->close();
    Settle();
  }
  std::printf("[ entradas hostis ] %d telas x %d edits x %d valores: %d tentativas, %d recusadas, %d gravadas e relidas, "
              "%d sem gravacao; modais fechadas: %d; nao construidas: %d\n",
              telas, edits, int(ValoresHostis().size()), tentativas, recusas, gravados, semGravacao,
              int(modais.titulos.size()), int(naoConstruidas.size()));
  EXPECT_GT(telas, 0);
  EXPECT_GT(gravados, 0);
}

}  // namespace
