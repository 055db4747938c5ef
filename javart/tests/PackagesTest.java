// Generated files import com.vyr.asn1.* and com.vyr.metadata.* together, so no simple
// class name may be in both packages. The jar to check is the first argument.
import java.util.HashSet;
import java.util.Set;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;

public class PackagesTest {
    public static void main(String[] args) throws Exception {
        Set<String> asn1 = new HashSet<>();
        Set<String> metadata = new HashSet<>();
        try (JarFile jar = new JarFile(args[0])) {
            for (JarEntry entry : java.util.Collections.list(jar.entries())) {
                String name = entry.getName();
                if (!name.endsWith(".class") || name.contains("$")) continue;
                String simple = name.substring(name.lastIndexOf('/') + 1, name.length() - ".class".length());
                String pkg = name.substring(0, name.lastIndexOf('/'));
                if (pkg.equals("com/vyr/asn1")) asn1.add(simple);
                if (pkg.equals("com/vyr/metadata")) metadata.add(simple);
            }
        }
        Check.isTrue(asn1.contains("AbstractData") && !metadata.isEmpty(), "both packages are in the jar");
        for (String name : metadata)
            Check.isTrue(!asn1.contains(name), name + " is in both com.vyr.asn1 and com.vyr.metadata");
        Check.done("PackagesTest");
    }
}
