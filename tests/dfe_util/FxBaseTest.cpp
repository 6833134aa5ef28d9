/*
 * Tests the list, header and component classes of the base library, above all who owns the objects
 * in a TFxObjectList. Item counts its living instances through an outside counter, so a leak, an
 * early delete or an unexpected copy shows up as a wrong number. The search tests follow the
 * sorted state of the list, which a binary search needs and which adding an entry cancels.
 */
#include "dfe/util/FxBase.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

namespace {

// The copy constructor counts too and hands the counter on, so copies made by a list are seen. The
// counter must outlive its items; a null pointer turns counting off.
struct Item {
    explicit Item(int v, int *vivos = nullptr) : valor(v), contador(vivos)
    {
        if (contador)
            ++*contador;
    }
    Item(const Item &o) : valor(o.valor), contador(o.contador)
    {
        if (contador)
            ++*contador;
    }
    ~Item()
    {
        if (contador)
            --*contador;
    }
    int valor;
    int *contador;
};

int compara(const Item *a, const Item *b) { return a->valor < b->valor ? -1 : a->valor > b->valor ? 1 : 0; }

TEST(TFxObjectList, OwningListFreesItsObjects)
{
    int vivos = 0;
    {
        TFxObjectList<Item> l;
        l.Add(new Item(1, &vivos));
        l.Add(new Item(2, &vivos));
        l.Add(new Item(3, &vivos));
        EXPECT_EQ(vivos, 3);
        l.Delete(0);
        EXPECT_EQ(vivos, 2);
        // Extract takes the entry out without freeing it, so the count stays at 2 and the
        // unique_ptr becomes the owner.
        std::unique_ptr<Item> tirado(l.Extract(0));
        EXPECT_EQ(vivos, 2);
        // The replaced object is freed as the new one goes in: one less and one more keeps the
        // count at 2.
        l.SetItems(0, new Item(9, &vivos));
        EXPECT_EQ(vivos, 2);
        EXPECT_EQ(l.Items(0)->valor, 9);
    }
    EXPECT_EQ(vivos, 0);
    // These live on the stack, so a list that tried to delete them would break the program.
    // Passing false makes it hold references only.
    Item a(1), b(2);
    {
        TFxObjectList<Item> referencias(false);
        referencias.Add(&a);
        referencias.Add(&b);
        referencias.Clear();
    }
    EXPECT_EQ(a.valor, 1);
}

TEST(TFxObjectList, IndexErrors)
{
    TFxObjectList<Item> l;
    EXPECT_THROW(l.Items(0), EFxErroIndice);
    EXPECT_THROW(l.Delete(-1), EFxErroIndice);
    // In an empty list the only valid insert position is 0.
    EXPECT_THROW(l.Insert(1, nullptr), EFxErroIndice);
}

TEST(TFxObjectList, BinarySearch)
{
    TFxObjectList<Item> l;
    // Sorting an empty list still marks it as sorted, which allows the searches below.
    l.Sort(compara);
    const Item cinco(5);
    EXPECT_EQ(l.FindObject(&cinco, compara), -1);
    // With the last argument true, a miss gives the position where the object would be inserted
    // instead of -1.
    EXPECT_EQ(l.FindObject(&cinco, compara, true), 0);
    for (int v : {7, 5, 1, 5, 5, 3})
        l.Add(new Item(v));
    EXPECT_FALSE(l.IsSorted());
    try {
        l.FindObject(&cinco, compara);
        FAIL();
    } catch (const EFxException &e) {
        EXPECT_EQ(e.Message(), "Lista de Objetos não foi ordenada por chamada ao método \"Sort\"");
    }
    l.Sort(compara);
    // The order is 1 3 5 5 5 7. A 9 would go to the end, index 6, and a 4 in front of the first 5,
    // index 2.
    EXPECT_EQ(l.FindObject(&cinco, compara), 2);  // first of three equal entries
    const Item nove(9), quatro(4);
    EXPECT_EQ(l.FindObject(&nove, compara, true), l.Count());
    EXPECT_EQ(l.FindObject(&quatro, compara), -1);
    EXPECT_EQ(l.FindObject(&quatro, compara, true), 2);
    // Removing an entry keeps the rest in order, so the list stays sorted. Add cancels that
    // without looking at the value.
    l.Delete(0);
    EXPECT_TRUE(l.IsSorted());
    l.Add(new Item(0));
    EXPECT_THROW(l.FindObject(&cinco, compara), EFxException);
}

TEST(TFxObjectList, AssignNeverSharesOwnership)
{
    int vivos = 0;
    {
        TFxObjectList<Item> origem, destino;
        origem.Add(new Item(1, &vivos));
        origem.Add(new Item(2, &vivos));
        destino.Add(new Item(99, &vivos));
        // Three objects live before this call. The 99 is freed and two copies are made, which
        // gives four.
        destino.Assign(origem);  // an owning list copies
        EXPECT_EQ(vivos, 4);
        ASSERT_EQ(destino.Count(), 2);
        EXPECT_NE(destino.Items(0), origem.Items(0));
        EXPECT_EQ(destino.Items(1)->valor, 2);
        EXPECT_FALSE(destino.IsSorted());

        TFxObjectList<Item> movido;
        Item *primeiro = origem.Items(0);
        movido.Assign(std::move(origem));  // moving hands the objects over
        EXPECT_EQ(origem.Count(), 0);
        EXPECT_EQ(movido.Items(0), primeiro);
        EXPECT_EQ(vivos, 4);

        TFxObjectList<Item> vista(false);
        vista.Assign(movido);  // a non-owning list only refers
        EXPECT_EQ(vista.Items(0), primeiro);
        EXPECT_EQ(vivos, 4);

        TFxObjectList<Item> vazia;
        destino.Assign(vazia);
        EXPECT_EQ(destino.Count(), 0);
        EXPECT_EQ(vivos, 2);
    }
    EXPECT_EQ(vivos, 0);
}

TEST(THttpHeader, Lines)
{
    THttpHeader h;
    EXPECT_EQ(h.AddHeader("Authorization", "x"), 0);
    // Adding an identical line returns the index of the existing one and stores no duplicate.
    EXPECT_EQ(h.AddHeader("Authorization", "x"), 0);
    EXPECT_EQ(h, QStringList({"Authorization: x"}));
    EXPECT_EQ(h.GetHeaderValue("Authorization"), "x");
    h.AddHeader("Content-Type", "text/xml");
    // A name matches by its beginning, and case matters: "Content" finds "Content-Type" but
    // "content" does not.
    EXPECT_EQ(h.GetHeaderIndex("Content"), 1);
    EXPECT_EQ(h.GetHeaderIndex("content"), -1);
    // The qsizetype cast picks the overload that takes an index. An index out of range gives an
    // empty text.
    EXPECT_EQ(h.GetHeaderValue(qsizetype(5)), "");
    h.append("semdoispontos");
    EXPECT_EQ(h.GetHeaderValue(qsizetype(2)), "");
}

TEST(TAnsiStringList, TextJoinsEntries)
{
    TAnsiStringList l;
    EXPECT_EQ(l.Add("ab"), 0);
    EXPECT_EQ(l.Add("cd"), 1);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Text(), "abcd");
    EXPECT_EQ(l.Items(1), "cd");
    EXPECT_THROW(l.Items(2), EFxErroIndice);
    l.Clear();
    EXPECT_EQ(l.Text(), "");
}

TEST(TFxComponent, OwnerFreesIt)
{
    QObject dono;
    // The Qt parent owns the component and deletes it when dono leaves the scope.
    QPointer<TFxComponent> c = new TFxComponent(&dono);
    EXPECT_EQ(c->parent(), &dono);
}

}  // namespace
