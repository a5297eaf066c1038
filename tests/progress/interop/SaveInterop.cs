// The platform's own serialiser on the game's save record: writes, reads and times save files.
// Built as Assembly-CSharp so that its types carry the game library's name.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class SavesValuesData
{
    public int lanindex;
    public int coins;
    public bool sound;
    public bool rate;
    public int[] progress_ended_levels;
    public List<string>[] extraLetter;
    public List<string>[] randomhint;
    public List<int>[] saveInt;
    public List<int>[] bighint;

    public static SavesValuesData Fresh()
    {
        var d = new SavesValuesData();
        d.lanindex = -1;
        d.coins = 100;
        d.sound = true;
        d.rate = false;
        d.progress_ended_levels = new int[7];
        d.extraLetter = new List<string>[7];
        d.randomhint = new List<string>[7];
        d.saveInt = new List<int>[7];
        d.bighint = new List<int>[7];
        for (int i = 0; i < 7; i++)
        {
            d.extraLetter[i] = new List<string>();
            d.randomhint[i] = new List<string>();
            d.saveInt[i] = new List<int>();
            d.bighint[i] = new List<int>();
        }
        return d;
    }
}

public static class SaveInterop
{
    static readonly string[] Alphabets = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZÉÈÊÀÇ", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
        "ABCDEFGHIJKLMNÑOPQRSTUVWXYZÁÉÍÓÚ", "ABCDEFGHIJKLMNOPQRSTUVWXYZÃÕÇÁÉ", "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZÀÈÌÒÙ" };

    // A level of 21 words in progress in every language, filled the way the game fills it.
    static SavesValuesData Full()
    {
        var d = SavesValuesData.Fresh();
        d.lanindex = 3;
        d.coins = 987;
        d.sound = false;
        d.rate = true;
        d.progress_ended_levels = new int[] { 5, 1, 30, 2, 0, 11, 59 };
        for (int l = 0; l < 7; l++)
        {
            string abc = Alphabets[l];
            for (int w = 0; w < 21; w++)
            {
                var extra = new StringBuilder();
                for (int k = 0; k < 3 + (w + l) % 6; k++) extra.Append(abc[(w * 11 + k * 3 + l) % abc.Length]);
                d.extraLetter[l].Add(extra.ToString());
                d.randomhint[l].Add("");
                d.saveInt[l].Add(-1);
                d.bighint[l].Add(-1);
            }
            for (int w = 1; w < 21; w += 4) d.saveInt[l][w] = 0;
            for (int w = 2; w < 21; w += 6) d.bighint[l][w] = 0;
            d.randomhint[l][3] = "3,0,";
            d.randomhint[l][6] = "2020";
            d.randomhint[l][9] = "1,";
        }
        return d;
    }

    // Lists that were filled and cleared keep their capacity; a new level has begun in one language.
    static SavesValuesData Cleared()
    {
        var d = Full();
        for (int l = 0; l < 7; l += 2)
        {
            d.extraLetter[l].Clear();
            d.randomhint[l].Clear();
            d.saveInt[l].Clear();
            d.bighint[l].Clear();
            d.progress_ended_levels[l]++;
        }
        d.extraLetter[2].Add("ЖЖЖ");
        d.randomhint[2].Add("");
        d.saveInt[2].Add(-1);
        d.bighint[2].Add(-1);
        return d;
    }

    static SavesValuesData Edge()
    {
        var d = SavesValuesData.Fresh();
        d.lanindex = 0;
        d.coins = -50;
        d.rate = true;
        d.progress_ended_levels[6] = int.MaxValue;
        d.progress_ended_levels[0] = int.MinValue;
        d.extraLetter[1].Add(new string('é', 200));
        d.extraLetter[1].Add("\U0001F600ß");
        d.extraLetter[1].Add("A\0B\"\\\n");
        string shared = "shared";
        d.extraLetter[5].Add(shared);
        d.randomhint[5].Add(shared);
        for (int i = 0; i < 300; i++) d.randomhint[4].Add("");
        d.randomhint[4].Clear();
        d.randomhint[4].Add("2020");
        d.saveInt[5].Add(int.MinValue);
        d.saveInt[5].Add(int.MaxValue);
        d.bighint[6].Add(0);
        return d;
    }

    static string Json(SavesValuesData d)
    {
        var sb = new StringBuilder();
        sb.Append("{\"lanindex\":").Append(d.lanindex);
        sb.Append(",\"coins\":").Append(d.coins);
        sb.Append(",\"sound\":").Append(d.sound ? "true" : "false");
        sb.Append(",\"rate\":").Append(d.rate ? "true" : "false");
        sb.Append(",\"progress_ended_levels\":[").Append(string.Join(",", d.progress_ended_levels)).Append("]");
        AppendStrings(sb, "extraLetter", d.extraLetter);
        AppendStrings(sb, "randomhint", d.randomhint);
        AppendInts(sb, "saveInt", d.saveInt);
        AppendInts(sb, "bighint", d.bighint);
        return sb.Append("}").ToString();
    }

    static void AppendStrings(StringBuilder sb, string key, List<string>[] lists)
    {
        sb.Append(",\"").Append(key).Append("\":[");
        for (int l = 0; l < lists.Length; l++)
        {
            if (l > 0) sb.Append(",");
            sb.Append("[");
            for (int i = 0; i < lists[l].Count; i++)
            {
                if (i > 0) sb.Append(",");
                sb.Append("\"");
                foreach (char c in lists[l][i])
                {
                    if (c == '"' || c == '\\') sb.Append('\\').Append(c);
                    else if (c < 0x20) sb.Append("\\u").Append(((int)c).ToString("x4"));
                    else sb.Append(c);
                }
                sb.Append("\"");
            }
            sb.Append("]");
        }
        sb.Append("]");
    }

    static void AppendInts(StringBuilder sb, string key, List<int>[] lists)
    {
        sb.Append(",\"").Append(key).Append("\":[");
        for (int l = 0; l < lists.Length; l++)
        {
            if (l > 0) sb.Append(",");
            sb.Append("[").Append(string.Join(",", lists[l])).Append("]");
        }
        sb.Append("]");
    }

    static void Save(SavesValuesData d, string path)
    {
        using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, d);
    }

    static SavesValuesData Load(string path)
    {
        using (var f = File.OpenRead(path)) return (SavesValuesData)new BinaryFormatter().Deserialize(f);
    }

    static void WriteText(string path, string text)
    {
        File.WriteAllText(path, text, new UTF8Encoding(false));
    }

    // Mean time of one call in nanoseconds, after a warm-up.
    static double Time(Action call, int iterations)
    {
        for (int i = 0; i < iterations / 10 + 10; i++) call();
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < iterations; i++) call();
        watch.Stop();
        return watch.Elapsed.TotalMilliseconds * 1e6 / iterations;
    }

    // The median of five timed rounds.
    static double Median(Action call, int iterations)
    {
        var rounds = new double[5];
        for (int r = 0; r < rounds.Length; r++) rounds[r] = Time(call, iterations);
        Array.Sort(rounds);
        return rounds[rounds.Length / 2];
    }

    static void Bench(string name, string path, int iterations)
    {
        // The record as the game holds it after reading the file, written and read by a new formatter each time.
        SavesValuesData record = Load(path);
        byte[] bytes;
        using (var m = new MemoryStream()) { new BinaryFormatter().Serialize(m, record); bytes = m.ToArray(); }
        double encode = Median(() => { using (var m = new MemoryStream()) new BinaryFormatter().Serialize(m, record); }, iterations);
        double decode = Median(() => { using (var m = new MemoryStream(bytes)) new BinaryFormatter().Deserialize(m); }, iterations);
        Console.WriteLine("{0},encode,{1:F0}", name, encode);
        Console.WriteLine("{0},decode,{1:F0}", name, decode);
    }

    public static int Main(string[] args)
    {
        try
        {
            if (args.Length == 2 && args[0] == "write")
            {
                var cases = new Dictionary<string, SavesValuesData> {
                    { "fresh", SavesValuesData.Fresh() }, { "full", Full() }, { "cleared", Cleared() }, { "edge", Edge() } };
                foreach (var c in cases)
                {
                    Save(c.Value, Path.Combine(args[1], "mono-" + c.Key + ".lexsav"));
                    WriteText(Path.Combine(args[1], "mono-" + c.Key + ".json"), Json(c.Value) + "\n");
                }
                return 0;
            }
            if (args.Length == 3 && args[0] == "show")
            {
                WriteText(args[2], Json(Load(args[1])) + "\n");
                return 0;
            }
            if (args.Length >= 3 && args[0] == "bench")
            {
                int iterations = int.Parse(args[1]);
                for (int i = 2; i < args.Length; i++) Bench(Path.GetFileNameWithoutExtension(args[i]), args[i], iterations);
                return 0;
            }
            Console.Error.WriteLine("usage: write DIR | show FILE OUT.json | bench ITERATIONS FILE...");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
